% Roundings of the front door: ozmirel.round_binary (res.x of ozmirel.biq,
% hyperplane roundings and local search) and the stable sets of ozmirel.theta
% and ozmirel.thetaplus (ozmirel.stable_swaps: completion, (1,2)- and 1-swaps).

%!function v = brute_min(Q, c)
%!  % min x'Qx + c'x over all binary x, all vectors at once
%!  k = rows(Q);
%!  B = double(dec2bin(0:2^k - 1, k) == '1')';
%!  v = min(sum(B .* (Q * B), 1) + c' * B);
%!endfunction

%!function f = random_searches(Q, c, count, seed)
%!  % best of count single-flip local searches from random binary vectors
%!  rand('state', seed); f = Inf; k = numel(c);
%!  for r = 1:count
%!    x = double(rand(k, 1) < 0.5); g = Q * x;
%!    while true
%!      d = 1 - 2 * x; delta = d .* (2 * g + c) + diag(Q);
%!      [dmin, j] = min(delta);
%!      if dmin >= -1e-9, break; end
%!      x(j) += d(j); g += d(j) * Q(:, j);
%!    end
%!    f = min(f, x' * Q * x + c' * x);
%!  end
%!endfunction

%!function A = adjacency(n, E)
%!  A = full(sparse(E(:, 1), E(:, 2), 1, n, n)); A = double((A + A') > 0);
%!endfunction

%!function a = brute_alpha(A)
%!  % the largest subset with no edge inside, all subsets at once
%!  n = rows(A);
%!  B = double(dec2bin(0:2^n - 1, n) == '1');
%!  a = max(sum(B, 2) .* (sum((B * A) .* B, 2) == 0));
%!endfunction

%!test
%! % small BIQs: res.x is a brute-force minimiser, its cost is res.xval, and
%! % the certified bound lies below it
%! for t = 1:8
%!   k = 3 + t; rand('state', t);
%!   Q = round(20 * (rand(k) - 0.5)); c = round(10 * (rand(k, 1) - 0.5));
%!   [~, res] = ozmirel.biq(Q, c);
%!   assert(all(res.x == 0 | res.x == 1));
%!   assert(res.xval, res.x' * Q * res.x + c' * res.x);
%!   assert(res.xval, brute_min((Q + Q') / 2, c));
%!   assert(res.bound <= res.xval + 1e-6 * (1 + abs(res.xval)));
%!   assert(res.rounding.candidates, 257);
%! end

%!test
%! % k = 40: never worse than 200 random single-flip local searches, on dense
%! % small integer costs, sparse and half-dense ones with a wide range
%! % (Beasley-like) and normal ones (the threshold rule alone loses on two)
%! for t = 1:8
%!   rand('state', 50 + t); randn('state', 50 + t); k = 40;
%!   switch mod(t, 4)
%!     case 1, Q = round(20 * (rand(k) - 0.5));
%!     case 2, Q = round(200 * (rand(k) - 0.5)) .* (rand(k) < 0.1);
%!     case 3, Q = round(200 * (rand(k) - 0.5)) .* (rand(k) < 0.5);
%!     case 0, Q = round(100 * randn(k));
%!   end
%!   Q = (Q + Q') / 2; c = zeros(k, 1);
%!   [~, res] = ozmirel.biq(Q, 'ftol', 1e-4);
%!   assert(res.xval <= random_searches(Q, c, 200, t));
%! end

%!test
%! % reproducible, and the caller's random stream goes on as without the call
%! rand('state', 3); k = 15; Q = round(20 * (rand(k) - 0.5)); Q = (Q + Q') / 2;
%! [~, res] = ozmirel.biq(Q, 'ftol', 1e-4);
%! randn('state', 42); rand('state', 42); before = [rand(1, 3), randn(1, 3)];
%! randn('state', 42); rand('state', 42);
%! [x1, f1] = ozmirel.round_binary(Q, zeros(k, 1), res.X);
%! [x2, f2] = ozmirel.round_binary(Q, zeros(k, 1), res.X);
%! after = [rand(1, 3), randn(1, 3)];
%! assert(isequal(x1, x2) && f1 == f2);
%! assert(after, before);

## The caller's generators go on as without the call, whichever way they were
## set: rand('seed'), rand('state'), randn('seed'), randn('state'), rng, and
## both old generators at once; after theta, theta-plus, BIQ and max-cut (all
## of which round with random numbers), the next draws of rand, randn and
## rande are those the caller would have had, in either order. Each case
## first puts every generator in one known state (Octave's generators keep
## traces of earlier calls otherwise).
%!function known_state()
%!  rand('seed', 1); randn('seed', 1); rande('seed', 1);
%!  rand('state', 1); rand(1); randn('state', 1); randn(1); rande('state', 1); rande(1);
%!endfunction

%!function set_form(k)
%!  known_state();
%!  switch k
%!    case 1, rand('seed', 7); rand(1, 2);
%!    case 2, rand('state', 7); rand(1, 2);
%!    case 3, randn('seed', 7); randn(1, 2);
%!    case 4, randn('state', 7); randn(1, 2);
%!    case 5, rng(7);
%!    case 6, rand('seed', 7); randn('seed', 8); rand(1, 2); randn(1, 2);
%!  end
%!endfunction

%!function d = draws(order)
%!  if order == 1
%!    d = [rand(1, 3), randn(1, 3), rand(1, 2), rande(1, 2)];
%!  else
%!    d = [randn(1, 3), rand(1, 3), randn(1, 2), rande(1, 2)];
%!  end
%!endfunction

%!test
%! C5 = [1 2; 2 3; 3 4; 4 5; 1 5];
%! calls = {@() ozmirel.theta(C5), @() ozmirel.thetaplus(C5), @() ozmirel.biq([-1 4; 0 -1]), ...
%!          @() ozmirel.maxcut(C5)};
%! for k = 1:6
%!   for order = 1:2
%!     set_form(k); want = draws(order);
%!     for c = 1:numel(calls)
%!       set_form(k); calls{c}(); got = draws(order);
%!       assert(isequal(got, want), sprintf('form %d, order %d, call %d', k, order, c));
%!     end
%!   end
%! end
%! % the issue's case, as a user types it
%! rand('seed', 7); a = rand(1, 3); rand('seed', 7); ozmirel.theta(C5); b = rand(1, 3);
%! assert(isequal(a, b));

%!test
%! % an exact rank-one X = [x; 1][x; 1]' of a local minimum rounds to that x
%! Q = [-1 2 0; 2 -1 2; 0 2 -1]; c = [0; 0; 0]; x = [1; 0; 1];
%! v = [x; 1];
%! [xr, f] = ozmirel.round_binary(Q, c, v * v');
%! assert(xr, x);
%! assert(f, -2);

%!test
%! % stable_swaps: closed forms and a start greedy completion cannot leave
%! petersen = [1 2; 2 3; 3 4; 4 5; 1 5; 1 6; 2 7; 3 8; 4 9; 5 10; 6 8; 8 10; 10 7; 7 9; 9 6];
%! cases = {{'5-cycle', adjacency(5, [1 2; 2 3; 3 4; 4 5; 1 5]), 1, 2}, ...
%!          {'Petersen', adjacency(10, petersen), 1, 4}, ...
%!          {'star: the centre gives way to the leaves', adjacency(7, [ones(6, 1), (2:7)']), 1, 6}, ...
%!          {'edgeless: completion takes all', zeros(6), [], 6}};
%! for c = cases
%!   [why, A, s0, want] = c{1}{:};
%!   s = ozmirel.stable_swaps(A, s0);
%!   assert(numel(s), want, why);
%!   assert(~any(any(A(s, s))), why);
%! end

%!test
%! % on small random graphs the set is stable, maximal, admits no (1,2)-swap
%! % (checked here by brute force over the vertices it would involve) and is
%! % at most alpha; mostly alpha itself
%! hits = 0;
%! for t = 1:10
%!   rand('state', 100 + t); n = 13;
%!   A = triu(rand(n) < 0.3, 1); A = double(A + A');
%!   s = ozmirel.stable_swaps(A, 1, 0);
%!   in = false(n, 1); in(s) = true;
%!   assert(~any(any(A(in, in))));
%!   tau = A * in;
%!   assert(all(tau(~in) >= 1));                         % maximal
%!   for x = s
%!     L = find(~in & tau == 1 & A(:, x));
%!     assert(all(all(A(L, L) + eye(numel(L)))));        % L is a clique
%!   end
%!   a = brute_alpha(A);
%!   assert(numel(s) <= a);
%!   hits += numel(ozmirel.stable_swaps(A, 1)) == a;
%! end
%! assert(hits >= 8);

%!test
%! % theta's res.stable: stable, and at least as large as the best of the
%! % greedy passes it starts from; theta-plus too
%! for t = 1:3
%!   rand('state', 200 + t); n = 60;
%!   A = triu(rand(n) < 0.2, 1); A = A + A';
%!   [i, j] = find(triu(A)); E = [i j];
%!   [~, res] = ozmirel.theta(A, 'ftol', 1e-4);
%!   [~, resp] = ozmirel.thetaplus(A, 'ftol', 1e-4);
%!   for s = {res.stable, resp.stable}
%!     assert(~any(any(A(s{1}, s{1}))));
%!   end
%!   [~, p1] = sort(diag(res.X), 'descend');
%!   g = [];
%!   for v = p1'
%!     if ~any(A(v, g)), g(end + 1) = v; end
%!   end
%!   assert(numel(res.stable) >= numel(g));
%!   assert(numel(res.stable) <= res.bound + 1e-6);
%! end

%!test
%! % G(50, 0.2) graphs where the greedy passes alone found 12 and 13: res.stable
%! % reaches floor(res.bound) = 14, so it is a maximum stable set (certified)
%! for seed = [303 309]
%!   rand('state', seed); n = 50;
%!   A = triu(rand(n) < 0.2, 1); A = A + A';
%!   [~, res] = ozmirel.theta(A, 'ftol', 1e-4);
%!   assert(~any(any(A(res.stable, res.stable))));
%!   assert(numel(res.stable), floor(res.bound + 1e-9));
%!   assert(numel(res.stable), 14);
%! end

%!test
%! % an upper bound on alpha ends the search once a set reaches it: the set
%! % is then maximum (C7: 3, Petersen: 4, the hub K_{1,29}: 29), and a bound
%! % below alpha still gives a stable set
%! pet = [1 2; 2 3; 3 4; 4 5; 5 1; 1 6; 2 7; 3 8; 4 9; 5 10; 6 8; 8 10; 10 7; 7 9; 9 6];
%! cases = {7, [(1:7)', [2:7, 1]'], 3; 10, pet, 4; 30, [ones(29, 1), (2:30)'], 29};
%! for k = 1:rows(cases)
%!   [n, E, alpha] = cases{k, :};
%!   [~, res] = ozmirel.theta(E, 'n', n);
%!   A = sparse(E(:, 1), E(:, 2), 1, n, n); A = A + A';
%!   for upper = [res.bound, alpha, 0.5]
%!     s = ozmirel.stable_set(n, E, res.X, upper);
%!     assert(nnz(A(s, s)), 0);
%!     if upper >= alpha, assert(numel(s), alpha); else assert(numel(s) >= 1); end
%!   end
%! end

## The rounding does not depend on the cost's scale: Q and c times 1e-12 or
## 1e12 give the same x, and xval scaled.
%!test
%! rand('state', 9); k = 30; Q = round(20 * rand(k) - 10); Q = (Q + Q') / 2;
%! c = round(10 * rand(k, 1) - 5);
%! [~, r] = ozmirel.biq(Q, c);
%! for s = [1e-12, 1e12]
%!   [~, rs] = ozmirel.biq(s * Q, s * c);
%!   assert(rs.exit, 'optimal');
%!   assert(rs.xval / s, r.xval, 1e-9 * abs(r.xval));
%! end

## The stable set search works on dense storage for small or dense graphs and
## walks only the candidates left in its greedy passes; the sets must be those
## of the plain search: sparse storage, a vertex-by-vertex greedy pass and all
## eleven orders made up front (ref_stable_set, kept here as it was).
%!function s = ref_stable_set(n, E, X, upper)
%!  A = sparse(E(:, 1), E(:, 2), 1, n, n); A = A + A';
%!  deg = full(sum(A, 2));
%!  [~, p] = sort(deg, 'ascend'); orders = {p};
%!  if ~isempty(X)
%!    [~, p1] = sort(diag(X), 'descend'); [~, p2] = sort(sum(X, 2), 'descend');
%!    orders = [{p1, p2}, orders];
%!    R = exp(0.5 * ozmirel.seeded_random('randn', n, 8));
%!    for r = 1:8
%!      [~, p] = sort(diag(X) .* R(:, r), 'descend'); orders{end + 1} = p;
%!    end
%!  end
%!  enough = upper - 1e-6 * max(1, abs(upper));
%!  s = [];
%!  for k = 1:numel(orders)
%!    blocked = false(n, 1); g = [];
%!    for v = orders{k}(:)'
%!      if ~blocked(v), g(end + 1) = v; blocked(v) = true; blocked(A(:, v) ~= 0) = true; end
%!    end
%!    t = ref_swaps(A, sort(g), 0);
%!    if numel(t) > numel(s), s = t; end
%!    if numel(s) >= enough, break; end
%!  end
%!  if numel(s) < enough, s = ref_swaps(A, s, min(n, 100)); end
%!endfunction
%!function s = ref_swaps(A, s, steps)
%!  n = rows(A); A = double(sparse(A) ~= 0);
%!  m = false(n, 1); m(s) = true; best = ref_local(A, m);
%!  if steps > 0
%!    stream = ozmirel.seeded_random('rand', 1, steps);
%!    for t = 1:steps
%!      cur = find(best); tau = A * double(best);
%!      one = find(~best & tau == 1);
%!      if isempty(one), break; end
%!      u = one(1 + floor(stream(1, t) * numel(one)));
%!      trial = best; trial(cur(A(cur, u) ~= 0)) = false; trial(u) = true;
%!      trial = ref_local(A, trial);
%!      if nnz(trial) >= nnz(best), best = trial; end
%!    end
%!  end
%!  s = find(best)';
%!endfunction
%!function s = ref_local(A, s)
%!  n = rows(A); tau = A * double(s);
%!  while true
%!    for v = find(~s & tau == 0)'
%!      if tau(v) == 0 && ~s(v), s(v) = true; tau = tau + A(:, v); end
%!    end
%!    in = find(s); one = find(~s & tau == 1);
%!    if isempty(one), break; end
%!    owner = A(one, in) * in;
%!    counts = accumarray(owner, 1, [n 1]);
%!    swapped = false;
%!    for x = find(counts >= 2)'
%!      L = one(owner == x);
%!      [i, j] = find(triu(A(L, L) == 0, 1), 1);
%!      if ~isempty(i)
%!        s(x) = false; tau = tau - A(:, x);
%!        s(L([i j])) = true; tau = tau + A(:, L(i)) + A(:, L(j));
%!        swapped = true; break;
%!      end
%!    end
%!    if ~swapped, break; end
%!  end
%!endfunction

%!test
%! % dense (n <= 600 or density >= 0.1) and sparse storage, with and without
%! % X (random symmetric: only its diagonal and row sums steer), with no bound
%! % and with alpha's bound where it is known: the same sets as the plain search
%! pet = [1 2; 2 3; 3 4; 4 5; 5 1; 1 6; 2 7; 3 8; 4 9; 5 10; 6 8; 8 10; 10 7; 7 9; 9 6];
%! [u, v] = find(triu(ones(10), 1));
%! cases = {'C5', 5, [1 2; 2 3; 3 4; 4 5; 1 5], 2; 'Petersen', 10, pet, 4; ...
%!          'K10', 10, [u v], 1; 'hub(100)', 100, [ones(99, 1), (2:100)'], 99; ...
%!          'repeated edges', 6, [1 2; 2 1; 2 3; 3 4; 4 5; 5 6; 6 1], 3};
%! for gnp = {{200, 0.5, 1}, {100, 0.1, 2}, {300, 0.2, 3}, {700, 0.01, 4}, {700, 0.15, 5}}
%!   [n, p, seed] = gnp{1}{:};
%!   rand('state', seed); [i, j] = find(triu(rand(n) < p, 1));
%!   cases(end + 1, :) = {sprintf('G(%d, %.2f)', n, p), n, [i j], Inf};
%! end
%! for k = 1:rows(cases)
%!   [name, n, E, alpha] = cases{k, :};
%!   rand('state', k); X = rand(n); X = X + X';
%!   for withX = [false true]
%!     for upper = unique([Inf, alpha])
%!       if withX, Xk = X; else, Xk = []; end
%!       want = ref_stable_set(n, E, Xk, upper);
%!       s = ozmirel.stable_set(n, E, Xk, upper);
%!       assert(isequal(s, want), sprintf('%s, with X %d, upper %g', name, withX, upper));
%!     end
%!   end
%! end
