% Tests of the theta low-rank engine: the plug-in ozmirel_theta_lowrank and
% the front door's engine option.

%!function alpha = brute_alpha(n, E)
%!  % largest stable set by trying every subset (n <= 14)
%!  A = false(n); A(sub2ind([n n], E(:, 1), E(:, 2))) = true; A = A | A';
%!  alpha = 0;
%!  for s = 1:2^n - 1
%!    S = logical(bitget(s, 1:n));
%!    if nnz(S) > alpha && ~any(any(A(S, S)))
%!      alpha = nnz(S);
%!    end
%!  end
%!endfunction

%!function ok = is_stable(n, E, S)
%!  in = false(n, 1); in(S) = true;
%!  ok = numel(unique(S)) == numel(S) && ~any(in(E(:, 1)) & in(E(:, 2)));
%!endfunction

%!function alpha = theta_by_adm(n, E)
%!  % theta by the dense ADM engine, rounded: for a perfect graph it is alpha
%!  alpha = round(ozmirel.theta(E, 'n', n, 'engine', 'adm', 'ftol', 1e-8));
%!endfunction

%!function E = random_edges(n, p, seed)
%!  rand('seed', seed);
%!  [u, v] = find(triu(rand(n) < p, 1));
%!  E = [u, v];
%!endfunction

## Both engines agree to 1e-6 on closed forms, a perfect graph and random graphs.
%!test
%! warning('off', 'ozmirel:notConverged', 'local');
%! % a perfect graph: the 6-cycle with chords making it chordal (a fan), alpha by brute force
%! fan = [1 2; 2 3; 3 4; 4 5; 5 6; 1 3; 1 4; 1 5];
%! [n5, C5] = ozmirel_graphs('cycle', 5);
%! [n10, P] = ozmirel_graphs('petersen', 10);
%! cases = {n5, C5, sqrt(5); n10, P, 4; 6, fan, brute_alpha(6, fan); ...
%!          30, random_edges(30, 0.1, 3), NaN; 30, random_edges(30, 0.1, 7), NaN};
%! for c = 1:rows(cases)
%!   n = cases{c, 1}; E = cases{c, 2}; want = cases{c, 3};
%!   [va, ra] = ozmirel.theta(E, 'n', n, 'engine', 'adm', 'ftol', 1e-8);
%!   [vl, rl] = ozmirel.theta(E, 'n', n, 'engine', 'lowrank', 'ftol', 1e-7);
%!   assert(ra.engine, 'adm');
%!   assert(rl.engine, 'lowrank');
%!   assert(strcmp(rl.exit, 'optimal'), sprintf('case %d ends %s after %d updates', c, rl.exit, rl.outer));
%!   assert(abs(vl - va) <= 1e-6 * va, sprintf('case %d: %.10g against %.10g', c, vl, va));
%!   if ~isnan(want)
%!     assert(abs(vl - want) <= 1e-6 * want);
%!   end
%!   % the factor: trace one, X only because the graph is small
%!   assert(norm(rl.V, 'fro'), 1, 1e-12);
%!   assert(rl.X, rl.V * rl.V', 1e-15);
%!   assert(rl.bound >= va * (1 - 1e-8));
%!   assert(is_stable(n, E, rl.stable));
%!   assert(numel(rl.stable) <= rl.bound);
%! end

## The bound is above theta and above alpha (brute force); the rounded set is stable.
%!test
%! warning('off', 'ozmirel:notConverged', 'local');
%! for seed = 1:6
%!   n = 9 + mod(seed, 4);
%!   E = random_edges(n, 0.35, 40 + seed);
%!   alpha = brute_alpha(n, E);
%!   [V, y, info, S] = ozmirel_theta_lowrank(n, E, struct('seed', seed));
%!   theta = ozmirel.theta(E, 'n', n, 'engine', 'adm', 'ftol', 1e-8);
%!   assert(info.bound_kind, 'certified');
%!   assert(info.bound >= theta * (1 - 1e-9));
%!   assert(info.bound >= alpha);
%!   assert(info.bound >= info.value * (1 - 1e-6));
%!   assert(is_stable(n, E, S));
%!   assert(numel(S) <= alpha);
%!   % the bound is lambda_max(J - A(y)) up to the proof's allowance
%!   A = zeros(n); A(sub2ind([n n], E(:, 1), E(:, 2))) = y; A = A + A';
%!   lmax = max(eig(ones(n) - A));
%!   assert(info.bound >= lmax);
%!   assert(info.bound <= lmax + 1e-5 * lmax);
%! end

## Labels: certified by the factorisation; an estimate without it, with its failure bound.
%!test
%! warning('off', 'ozmirel:notConverged', 'local');
%! [n, E] = ozmirel_graphs('petersen', 10);
%! [~, ~, a] = ozmirel_theta_lowrank(n, E, struct());
%! assert(a.bound_kind, 'certified');
%! assert(a.bound_failure, 0);
%! [~, ~, b] = ozmirel_theta_lowrank(n, E, struct('certify', 0));
%! assert(b.bound_kind, 'estimate');
%! assert(b.bound_failure >= 0 && b.bound_failure <= 1);
%! assert(b.whp_failure, 1e-9);
%! assert(b.bound_whp >= b.bound);
%! [~, ~, c] = ozmirel_theta_lowrank(n, E, struct('max_fill', 0));
%! assert(c.bound_kind, 'estimate');
%! assert(c.factor_nnz, 0);
%! % the same seed gives the same solve
%! [V1, y1] = ozmirel_theta_lowrank(n, E, struct('seed', 5));
%! [V2, y2] = ozmirel_theta_lowrank(n, E, struct('seed', 5));
%! assert(isequal(V1, V2) && isequal(y1, y2));

## A chordal graph (a rank-one optimum, theta = alpha): its factor is cheap, so the
## stop is proved, the certified bound within tol of the value; Newton-CG inner
## steps reach the same optimum.
%!test
%! warning('off', 'ozmirel:notConverged', 'local');
%! % each vertex joined to its parent and grandparent in a random tree: the
%! % reverse order eliminates perfectly, and the greedy along it finds alpha
%! rand('seed', 11);
%! n = 40; parent = [0, arrayfun(@(i) floor(rand() * (i - 1)) + 1, 2:n)];
%! E = [(2:n)', parent(2:n)'];
%! keep = parent(2:n) > 1;
%! E = [E; find([false, keep])', parent(parent([false, keep]))'];
%! A = sparse([E(:, 1); E(:, 2)], [E(:, 2); E(:, 1)], 1, n, n);
%! blocked = false(n, 1); alpha = 0;
%! for v = n:-1:1
%!   if ~blocked(v), alpha = alpha + 1; blocked(v) = true; blocked(A(:, v) ~= 0) = true; end
%! end
%! assert(alpha, theta_by_adm(n, E));
%! tol = 1e-6;
%! for newton = [0 1]
%!   [V, y, info, S] = ozmirel_theta_lowrank(n, E, struct('tol', tol, 'newton', newton));
%!   assert(info.exit, 'optimal');
%!   assert(info.bound_kind, 'certified');
%!   assert(info.value, alpha, 1e-6 * alpha);
%!   assert(info.bound >= alpha);
%!   assert(info.bound - info.value <= tol * info.value * (1 + 1e-9));
%!   assert(numel(S), alpha);
%!   assert((newton == 1) == (info.hess_products > 0));
%! end

## An iteration limit ends with exit 'max_iter' and still a valid bound.
%!test
%! warning('off', 'ozmirel:notConverged', 'local');
%! E = random_edges(30, 0.1, 3);
%! [~, ~, info] = ozmirel_theta_lowrank(30, E, struct('max_outer', 1));
%! assert(info.exit, 'max_iter');
%! theta = ozmirel.theta(E, 'n', 30, 'engine', 'adm', 'ftol', 1e-8);
%! assert(info.bound >= theta * (1 - 1e-9));

## Edgeless and complete graphs: theta = n and 1.
%!test
%! warning('off', 'ozmirel:notConverged', 'local');
%! [~, ~, a] = ozmirel_theta_lowrank(7, zeros(0, 2), struct());
%! assert(a.value, 7, 1e-6 * 7);
%! assert(a.bound >= 7 * (1 - 1e-12));
%! [n, E] = ozmirel_graphs('complete', 6);
%! [~, ~, b, S] = ozmirel_theta_lowrank(n, E, struct());
%! assert(b.value, 1, 1e-6);
%! assert(b.bound >= 1 && numel(S) == 1);

## 'auto' keeps dense graphs on the ADM engine and takes large sparse ones to the low-rank one.
%!test
%! warning('off', 'ozmirel:notConverged', 'local');
%! E = random_edges(60, 0.5, 1);
%! [~, r] = ozmirel.theta(E, 'n', 60, 'mxitr', 5);
%! assert(r.engine, 'adm');
%! % a sparse graph a little past the dense range: a perfect matching on 8002 vertices
%! % (theta = alpha = n / 2)
%! n = 8002;
%! E = [(1:2:n)', (2:2:n)'];
%! [v, r] = ozmirel.theta(E, 'n', n, 'ftol', 1e-6);
%! assert(r.engine, 'lowrank');
%! assert(v, n / 2, 1e-5 * n);
%! assert(numel(r.stable), n / 2);
%! assert(r.bound >= n / 2);
%! % past dense memory (the ADM engine would need 12 n-by-n matrices, 38 GB):
%! % 'auto' solves it on the low-rank engine, no memory refusal
%! [v, r] = ozmirel.theta(sparse(20000, 20000));
%! assert(r.engine, 'lowrank');
%! assert(v, 20000, 1e-6 * 20000);
%! assert(r.bound >= 20000);

## Bad input: a message that names the argument; nothing else happens.
%!error <unknown option 'rnak'> ozmirel_theta_lowrank(5, [1 2], struct('rnak', 2))
%!error <option 'tol' must be a number> ozmirel_theta_lowrank(5, [1 2], struct('tol', -1))
%!error <E\(2,:\) = \[3 3\] is a loop> ozmirel_theta_lowrank(5, [1 2; 3 3], struct())
%!error <outside 1..5> ozmirel_theta_lowrank(5, [1 6], struct())
%!error <rows 1 and 2 of E list the same edge> ozmirel_theta_lowrank(5, [1 2; 2 1], struct())
%!error <two columns> ozmirel_theta_lowrank(5, [1 2 3], struct())
%!error <option 'engine' must be> ozmirel.theta([1 2], 'engine', 'fast')
%!error <takes no 'start'> ozmirel.theta([1 2], 'engine', 'lowrank', 'start', struct())
