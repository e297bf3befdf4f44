% End-to-end tests of the ozmirel_biq plug-in.
%
% Lifting used throughout: for min x'Qx over x in {0,1}^k, X = [x; 1][x; 1]' is
% feasible (diag(Y) = x because x_i^2 = x_i, corner 1, PSD, nonnegative) and
% <C, X> = x'Qx for C = [Q, 0; 0, 0]; so the relaxation value bounds the binary
% minimum from below.

%!shared biqconv
%! % settings that converge on the instances below (the defaults cycle mu):
%! % slow mu moves over a wide range, no stagnation stop
%! biqconv = struct('ftol', 1e-7, 'mxitr', 20000, 'max_mu_itr', 20, 'rmu', 0.5, ...
%!                  'mu_min', 1e-4, 'mu_max', 1e4, 'max_itr_stag_lev1', 1e5, ...
%!                  'max_itr_stag_lev2', 1e5, 'max_itr_stag_lev3', 1e5);

%!function C = lift(Q)
%!  C = blkdiag(Q, 0);
%!endfunction

%!function v = brute_min(Q)
%!  k = rows(Q); v = inf;
%!  for s = 0:2^k - 1
%!    x = bitget(s, 1:k)'; v = min(v, x' * Q * x);
%!  end
%!endfunction

%!function Q = random_q(seed, k, integral)
%!  rand('state', seed); randn('state', seed);
%!  if integral, Q = round(20 * (rand(k) - 0.5)); else, Q = randn(k); end
%!  Q = Q + Q';
%!endfunction

%!function R = dual_residual(C, y, S, Z)
%!  % sum_i y_i B_i + S + Z - C with B_i = E_ii - (E_in + E_ni)/2, B_n = E_nn
%!  n = rows(C); R = S + Z - C;
%!  for i = 1:n - 1
%!    R(i, i) += y(i); R(i, n) -= y(i) / 2; R(n, i) -= y(i) / 2;
%!  end
%!  R(n, n) += y(n);
%!endfunction

## The relaxation bounds the brute-force binary minimum from below (k up to 12,
## integral and real Q); the returned certificate is recomputed here.
%!test
%! cases = {101, 3, true; 102, 4, false; 104, 6, false; 106, 8, false; 107, 9, true; ...
%!          110, 12, false; 5, 5, true; 8, 8, true; 12, 12, true};
%! for c = 1:rows(cases)
%!   Q = random_q(cases{c, :}); C = lift(Q); n = rows(C);
%!   [X, S, y, Z, info] = ozmirel_biq(eye(n), C, biqconv);
%!   bf = brute_min(Q);
%!   assert(info.exit, 'optimal');
%!   assert(info.pobj <= bf + 1e-5 * (1 + abs(bf)), 'case %d: %g > %g', c, info.pobj, bf);
%!   assert(y(end), info.dobj, 1e-14 * abs(info.dobj));
%!   sigma = norm(C, 'fro'); nc = 2;               % C_s = C / ||C||_F
%!   assert(norm(dual_residual(C, y, S, Z), 'fro') <= sigma * nc * info.dinf * (1 + 1e-8) + 1e-12);
%!   assert(min(eig(S)) >= -1e-8 * sigma);
%!   assert(all(Z(:) >= 0));
%!   assert(abs(X(n, n) - 1) < 1e-6 && norm(diag(X)(1:n-1) - X(1:n-1, n)) < 1e-6);
%! end

## Tight cases, so the value is the binary minimum itself. With Q_ij >= 0 off the
## diagonal: <Q, Y> >= sum_i Q_ii x_i >= sum_i min(Q_ii, 0), as Y >= 0 and the
## 2-by-2 minors [x_i x_i; x_i 1] force 0 <= x_i <= 1. When moreover Q_ij = 0
## between any two vertices of negative diagonal, x = (diag(Q) < 0) attains that
## bound, so relaxation and binary minimum agree (Q diagonal is the plain case).
%!test
%! for s = 1:5
%!   rand('state', 200 + s); k = 3 + 2 * s;
%!   d = round(10 * (rand(k, 1) - 0.5)); P = triu(round(5 * rand(k)), 1); P = P + P';
%!   neg = d < 0; P(neg, neg) = 0;
%!   for Q = {diag(d), diag(d) + P}
%!     want = sum(min(d, 0));
%!     assert(brute_min(Q{1}), want);
%!     [~, ~, ~, ~, info] = ozmirel_biq(eye(k + 1), lift(Q{1}), biqconv);
%!     assert(info.pobj, want, 1e-5 * (1 + abs(want)));
%!     assert(info.dobj, want, 1e-5 * (1 + abs(want)));
%!   end
%! end

## Against csdp: max <-C, X> s.t. <B_i, X> = 0, X(n,n) = 1, X PSD, and
## X(i,j) = s_ij with s >= 0 (a diagonal LP block) for every pair i < j; the
## diagonal is nonnegative through X PSD, so this is the same problem. C need
## not come from a lifting: a general symmetric C is tried too.
%!test
%! Cs = {lift(random_q(4, 4, true)), lift(random_q(6, 6, false)), lift(random_q(11, 9, true))};
%! rand('state', 3); G = rand(7) - 0.5; Cs{end + 1} = G + G';
%! for c = 1:numel(Cs)
%!   C = Cs{c}; n = rows(C);
%!   [pval, dval] = ozmirel_csdp_biq(C);
%!   [~, ~, ~, ~, info] = ozmirel_biq(eye(n), C, biqconv);
%!   assert(info.exit, 'optimal');
%!   assert(info.pobj, -pval, 1e-5 * abs(pval));
%!   assert(info.dobj, -dval, 1e-5 * abs(dval));
%! end

## n = 1: the only constraint is X = 1, so the value is C.
%!test
%! [X, S, y, Z, info] = ozmirel_biq(5, 3, biqconv);
%! assert(info.exit, 'optimal');
%! assert(X, 1, 1e-6); assert(info.pobj, 3, 1e-6); assert(info.dobj, 3, 1e-5);

## Numbering: the start point is 1, so mxitr 1 (or less) runs nothing and reports
## 1; the default runs 99 iterations and reports 100; a stop in the first
## iteration reports 2.
%!test
%! C = lift(random_q(8, 8, true)); n = rows(C);
%! X0 = reshape(1:n * n, n, n) / (n * n);
%! Xs = triu(X0) + triu(X0, 1).';
%! for mx = [1, 0, -5, 1.9]
%!   [X, S, y, Z, info] = ozmirel_biq(X0, C, struct('mxitr', mx));
%!   assert(info.itr, 1);
%!   assert(info.exit, 'exceed max iteration');
%!   assert(info.dinf, 1); assert(info.dobj, 0);
%!   assert(X, Xs);
%!   assert(info.pobj, sum(sum(Xs .* (triu(C) + triu(C, 1).'))), 1e-12 * abs(info.pobj));
%!   assert(info.gap, abs(info.pobj) / (abs(info.pobj) + norm(C, 'fro')), 1e-15);
%!   r = [sqrt(2/3) * (diag(Xs)(1:n-1) - Xs(1:n-1, n)); Xs(n, n) - 1];
%!   assert(info.pinf, norm(r) / 2, 1e-15);
%!   assert(all(S(:) == 0) && all(Z(:) == 0) && all(y == 0));
%! end
%! [~, ~, ~, ~, info] = ozmirel_biq(eye(n), C, struct());
%! assert(info.itr, 100); assert(info.exit, 'exceed max iteration');
%! [~, ~, ~, ~, info] = ozmirel_biq(eye(n), C, struct('ftol', 1e10));
%! assert(info.itr, 2); assert(info.exit, 'optimal');
%! assert(fieldnames(info), {'pobj'; 'dobj'; 'gap'; 'pinf'; 'dinf'; 'itr'; 'exit'});

## Inputs untouched; outputs exactly symmetric; Z entrywise nonnegative; the lower
## triangles of X0 and C do not matter (C's enters only through sigma, kept here
## by flipping the signs of its lower entries).
%!test
%! C = lift(random_q(6, 6, false)); n = rows(C);
%! X0 = rand(n); X0c = X0; Cc = C;
%! o = struct('mxitr', 30);
%! [X, S, y, Z, info] = ozmirel_biq(X0, C, o);
%! assert(isequal(X0, X0c) && isequal(C, Cc));
%! assert(isequal(X, X.') && isequal(S, S.') && isequal(Z, Z.'));
%! assert(all(Z(:) >= 0) && any(Z(:) > 0));
%! C2 = triu(C) - tril(C, -1); X2 = triu(X0) + tril(rand(n), -1);
%! [X3, S3, y3, Z3, info3] = ozmirel_biq(X2, C2, o);
%! assert(isequal(X, X3) && isequal(S, S3) && isequal(y, y3) && isequal(Z, Z3) && isequal(info, info3));

## Exact messages, in the order of the checks (the names are those of the interface).
%!error <Three inputs required\.> ozmirel_biq(eye(2), eye(2))
%!error <Three inputs required\.> [a, b, c, d] = ozmirel_biq(eye(2), eye(2))
%!error <Five outputs required\.> [a, b, c, d] = ozmirel_biq(eye(2), eye(2), struct())
%!error <Matrix X must be a full matrix\.> [a, b, c, d, e] = ozmirel_biq(speye(2), sparse(eye(2)), struct())
%!error <Matrix E must be a full matrix\.> [a, b, c, d, e] = ozmirel_biq(eye(2), speye(2), struct())
%!error <input C should be a nxn matrix!> [a, b, c, d, e] = ozmirel_biq(ones(3, 4), eye(3), struct())

## Our own checks: each names the argument and comes before any output.
%!test
%! bad = {
%!   {zeros(0), zeros(0)},               'X0 must not be empty'
%!   {[], 1},                            'X0 must not be empty'
%!   {eye(2) * 1i, eye(2)},              'X0 must be a real double matrix'
%!   {single(eye(2)), eye(2)},           'X0 must be a real double matrix'
%!   {'a', 1},                           'X0 must be a real double matrix'
%!   {int8(eye(2)), eye(2)},             'X0 must be a real double matrix'
%!   {eye(3), eye(2)},                   'C must be a 3-by-3 matrix \(it is 2-by-2\)'
%!   {eye(3), ones(1, 9)},               'C must be a 3-by-3 matrix'
%!   {eye(3), []},                       'C must be a 3-by-3 matrix'
%!   {eye(2), eye(2) * 1i},              'C must be a real double matrix'
%!   {eye(2), int32(eye(2))},            'C must be a real double matrix'
%!   {eye(2), true(2)},                  'C must be a real double matrix'
%! };
%! for c = 1:rows(bad)
%!   a = bad{c, 1};
%!   err = '';
%!   try
%!     [X, S, y, Z, info] = ozmirel_biq(a{:}, struct());
%!   catch e
%!     err = e.message;
%!   end
%!   assert(! isempty(regexp(err, bad{c, 2}, 'once')), 'case %d: got "%s"', c, err);
%!   assert(! exist('X', 'var'));
%! end

## Print lines: header at record 10 (one blank before "mu:"), start line numbered
## 1, iteration lines from 2 ending with two blanks and pinf/dinf.
%!test
%! C = lift(random_q(5, 5, true));
%! cmd = '[X, S, y, Z, info] = ozmirel_biq(eye(6), C, struct(''record'', %d, ''mxitr'', 3));';
%! out9 = evalc(sprintf(cmd, 9)); out10 = evalc(sprintf(cmd, 10));
%! l9 = strsplit(out9(1:end-1), "\n"); l10 = strsplit(out10(1:end-1), "\n");
%! assert(numel(l9), 3); assert(numel(l10), 4);
%! assert(l10{1}, 'mxitr: 3, ftol: 1.00e-04, mu: 1.00e+00, rmu: 1.00e-01, mu_min: 1.00e+00');
%! [~, ~, ~, ~, i0] = ozmirel_biq(eye(6), C, struct('mxitr', 1));
%! assert(l10{2}, sprintf('%4d   %3.2e   %+3.2e   %+3.2e   %+3.2e   %3.2e   %+3.2e  %4d (%d)', 1, 1, i0.pobj, 0, i0.gap, i0.pinf, 1, 0, 1));
%! num = '\d\.\d\de[-+]\d\d'; snum = ['[-+]' num];
%! pat = ['^ +\d+   ' num '   ' snum '   ' snum '   ' snum '   ' num '   ' snum ' +\d+ \([01]\) \(' num ',   ' snum '\) +\d+  ' num '$'];
%! for k = 3:4, assert(! isempty(regexp(l10{k}, pat, 'once')), l10{k}); end
%! assert(isempty(regexp(l10{3}, ['\d   ' num '$'], 'once')));  % two blanks, not three
%! assert(strncmp(l10{3}, '   2   ', 7) && strncmp(l10{4}, '   3   ', 7));
%! assert(isempty(evalc('[X, S, y, Z, info] = ozmirel_biq(eye(6), C, struct(''mxitr'', 3));')));
