% End-to-end tests of the ozmirel_fap plug-in.
%
% The model behind the oracles: a frequency assignment gives vertex i a class
% c(i) in 1..k. Put the k classes at the vertices u_1..u_k of a regular simplex
% in R^(k-1), scaled so that <u_a, u_a> = 1 and <u_a, u_b> = -1/(k-1) for a ~= b,
% and let x_i = u_c(i). Then X = [<x_i, x_j>] is PSD with X_ii = 1 and
%   X_ij = 1 when c(i) = c(j),  X_ij = -1/(k-1) otherwise,
% so X_ij >= -1/(k-1) holds for every pair (the inequality positions are always
% valid), and "i and j must get different classes" is exactly X_ij = -1/(k-1)
% (the equality positions). Every assignment that respects the equality pairs is
% therefore feasible for the SDP, and the SDP minimum of <C, X> is at most the
% minimum of <C, X(c)> over those assignments (enumerated below).
% With interference weights w_ij >= 0 paid when i and j share a class,
%   sum_{i<j} w_ij [c(i) = c(j)] = <C, X(c)> + sum_{i<j} w_ij / k
% for C_ij = C_ji = (k-1) w_ij / (2k) and C_ii = 0.
%
% Options: the defaults stop at 100 iterations with mu cycling between 1 and 100;
% 'conv' below (ftol 1e-7, max_mu_itr 10, rmu 0.5, mu in [1e-4, 1e4]) reaches
% ftol on every instance here within a few hundred iterations. With k = 2 an
% equality X_ij = -1 leaves no strictly feasible X and convergence can stall,
% so the k = 2 solves below use inequality positions only.

%!shared conv
%! conv = struct('ftol', 1e-7, 'max_mu_itr', 10, 'mxitr', 20000, 'rmu', 0.5, ...
%!               'mu_min', 1e-4, 'mu_max', 1e4);

%!function p = upper_positions(n)
%!  % all strictly upper positions, as one-based linear indices
%!  [I, J] = find(triu(ones(n), 1));
%!  p = I + n * (J - 1);
%!endfunction

%!function C = cost(n, s)
%!  % deterministic symmetric cost, entries in [-1, 1]
%!  C = cos(0.7 * (1:n)' * (1:n) + s) + cos(0.3 * ((1:n)' + (1:n)) + 2 * s);
%!  C = C / 2;
%!endfunction

%!function best = brute_force(C, k, eqpos)
%!  % min of <C, X(c)> over all class assignments c that split every equality pair
%!  n = rows(C); N = k ^ n;
%!  cls = zeros(N, n); v = (0:N - 1)';
%!  for i = 1:n
%!    cls(:, i) = mod(v, k); v = floor(v / k);
%!  end
%!  val = sum(diag(C)) * ones(N, 1); ok = true(N, 1);
%!  for j = 2:n
%!    for i = 1:j - 1
%!      same = cls(:, i) == cls(:, j);
%!      val += 2 * C(i, j) * (same - (! same) / (k - 1));
%!    end
%!  end
%!  for t = 1:numel(eqpos)
%!    [i, j] = ind2sub([n n], eqpos(t));
%!    ok &= cls(:, i) != cls(:, j);
%!  end
%!  best = min(val(ok));
%!endfunction

%!function [X, S, y, info] = solve(C, k, p, mE, opts, X0)
%!  n = rows(C);
%!  if nargin < 6, X0 = eye(n); end
%!  mI = numel(p) - mE;
%!  [X, S, y, info] = ozmirel_fap(n, n + mE + mI, k, mE, mI, X0, C, p, opts);
%!endfunction

%!function r = dual_residual(C, p, y, S)
%!  % diag(y(1:n)) + sum_t y(n+t) (E_p + E_p')/2 + S - C, in the posed units
%!  n = rows(C);
%!  R = diag(y(1:n)) + S - C;
%!  for t = 1:numel(p)
%!    [i, j] = ind2sub([n n], p(t));
%!    R(i, j) += y(n + t) / 2; R(j, i) += y(n + t) / 2;
%!  end
%!  r = norm(R, 'fro');
%!endfunction

%!function pval = by_csdp(C, k, p, mE)
%!  % the relaxation's minimum by csdp (which maximises <-C, X>)
%!  pval = -ozmirel_csdp_fap(C, k, p, mE);
%!endfunction

## Relaxation bound: pobj and dobj lie below the brute-force optimum; with
## nonnegative interference weights, k >= n and every pair an inequality, the
## all-different assignment is optimal and the bound is tight.
%!test
%! cases = {  % n, k, cost seed, equality pairs (indices into upper_positions), why
%!   6, 3, 1, [1 7],       'k = 3 with two hard pairs'
%!   6, 4, 2, [2],         'k = 4, one hard pair'
%!   7, 3, 3, [],          'no hard pairs'
%!   6, 2, 4, [],          'k = 2: bound -1, the inequalities are redundant'
%!   5, 3, 5, [1 2 5],     'a triangle of hard pairs (1,2),(1,3),(2,3)'
%! };
%! for c = 1:rows(cases)
%!   [n, k, s, e, why] = cases{c, :};
%!   C = cost(n, s);
%!   p = upper_positions(n);
%!   rest = setdiff(1:numel(p), e);
%!   q = [p(e); p(rest)];
%!   [X, S, y, info] = solve(C, k, q, numel(e), conv);
%!   best = brute_force(C, k, p(e));
%!   assert(strcmp(info.exit, 'optimal'), why);
%!   assert(info.pobj <= best + 1e-6 * abs(best), why);
%!   assert(info.dobj <= best + 1e-6 * abs(best), why);
%! end
%! for n = 4:6
%!   for k = [n, n + 1]
%!     p = upper_positions(n);
%!     w = 1 + mod(7 * (1:numel(p))', 5);       % interference weights
%!     W = zeros(n); W(p) = w; W = W + W';
%!     C = (k - 1) / (2 * k) * W;
%!     [X, S, y, info] = solve(C, k, p, 0, conv);
%!     assert(info.exit, 'optimal');
%!     best = brute_force(C, k, []);
%!     assert(best, -sum(w) / k, 1e-12);         % all classes different
%!     assert(info.pobj, best, 1e-6 * abs(best));
%!     assert(info.pobj + sum(w) / k, 0, 1e-5);  % interference cost 0
%!   end
%! end

## Against csdp (same SDP in SDPA form, slack LP block for the inequalities),
## with a certificate recomputed from the returned X, S and y.
%!test
%! cases = {  % n, k, cost seed, mE, mI (taken from upper_positions in a fixed order)
%!   7, 3, 11, 3, 12, 'equalities and inequalities'
%!   6, 4, 12, 4, 0,  'mI = 0: equalities only'
%!   7, 3, 13, 0, 21, 'mE = 0: every pair an inequality'
%!   8, 5, 14, 2, 9,  'k = 5, some pairs unconstrained'
%! };
%! for c = 1:rows(cases)
%!   [n, k, s, mE, mI, why] = cases{c, :};
%!   C = cost(n, s);
%!   p = upper_positions(n);
%!   p = p(mod(11 * (0:numel(p) - 1), numel(p)) + 1);  % fixed shuffle: 11 is coprime to 15, 21, 28
%!   p = p(1:mE + mI);
%!   pval = by_csdp(C, k, p, mE);
%!   [X, S, y, info] = solve(C, k, p, mE, conv);
%!   assert(strcmp(info.exit, 'optimal'), why);
%!   assert(abs(info.pobj - pval) <= 1e-5 * abs(pval), why);
%!   assert(abs(info.dobj - pval) <= 1e-5 * abs(pval), why);
%!   assert(info.pobj, sum(sum(C .* X)), 1e-12 * abs(info.pobj));
%!   assert(info.dobj, sum(y(1:n)) - sum(y(n + 1:end)) / (k - 1), 1e-12 * abs(info.dobj));
%!   nc = norm(C, 'fro') + norm(C, inf);   % sigma (1 + ||C_s||_inf), sigma = ||C||_F
%!   assert(dual_residual(C, p, y, S) <= nc * info.dinf * (1 + 1e-8) + 1e-12, why);
%!   assert(min(eig(S)) >= -1e-8 && min(eig(X)) >= -1e-6, why);
%!   assert(all(y(n + mE + 1:end) >= 0), why);
%!   assert(norm(diag(X) - 1) < 1e-5 && norm(X(p(1:mE)) + 1 / (k - 1)) < 1e-5, why);
%!   assert(all(X(p(mE + 1:end)) >= -1 / (k - 1) - 1e-5), why);
%! end

## Multipliers. The first dual step starts from S = 0, so after one iteration
## y = A(C_s) - mu A(X0) + mu b in the scaled rows, C_s = C / sigma with
## sigma = ||C||_F: returned (times sigma), an equality row holds
## 2 (C_p - sigma mu (1/(k-1) + X0_p)) and an inequality row that value clamped at 0.
## After any number of iterations the inequality multipliers are >= 0, while an
## equality pair whose cost wants the same class keeps a negative multiplier.
%!test
%! n = 5; k = 3;
%! C = [0 -3 1 .2 0; -3 0 1 0 .3; 1 1 0 -.5 .1; .2 0 -.5 0 .4; 0 .3 .1 .4 0];
%! p = upper_positions(n);                 % (1,2) equality, the other nine inequalities
%! X0 = eye(n) + 0.1 * triu(ones(n), 1);
%! sigma = norm(C, 'fro');
%! mu = 0.5 / sigma;                        % sigma mu = 0.5: the clamp fires on some rows
%! [X, S, y, info] = solve(C, k, p, 1, struct('mxitr', 1, 'mu', mu), X0);
%! v = 2 * (C(p) - sigma * mu * (1 / (k - 1) + X0(p)));
%! assert(y(1:n), diag(C) - sigma * mu * (diag(X0) - 1), 1e-13);
%! assert(y(n + 1), v(1), 1e-13);
%! assert(y(n + 2:end), max(v(2:end), 0), 1e-13);
%! assert(any(v(2:end) < 0) && any(v(2:end) > 0));  % the clamp both fired and kept
%! for mx = [2 3 10 50 20000]
%!   o = conv; o.mxitr = mx;
%!   [X, S, y, info] = solve(C, k, p, 1, o);
%!   assert(all(y(n + 2:end) >= 0), 'mxitr %d', mx);
%! end
%! assert(info.exit, 'optimal');
%! assert(y(n + 1) < -1);                  % the equality (1,2) multiplier stays negative
%! assert(any(y(n + 2:end) > 1e-3));       % some inequality is active
%! assert(abs(X(1, 2) + 1 / (k - 1)) < 1e-6);
%! assert(dual_residual(C, p, y, S) <= (norm(C, 'fro') + norm(C, inf)) * info.dinf * (1 + 1e-8));
%! pval = by_csdp(C, k, p, 1);
%! assert(info.pobj, pval, 1e-5 * abs(pval));

## No iteration (mxitr 0 or -1): X is X0 mirrored from its upper triangle, S and y
## zero; pinf counts every diagonal and equality violation and only the negative
## part of the inequality ones, over nb = 1 + sqrt(n + 2 (mE+mI) / (k-1)^2).
%!test
%! n = 4;
%! X0 = [2 -0.9 0.7 -0.2; 5 1 -0.6 0.1; 5 5 0.5 -2; 5 5 5 1];  % lower triangle ignored
%! p = upper_positions(n);                        % (1,2) (1,3) (2,3) (1,4) (2,4) (3,4)
%! C = cost(n, 3);
%! for k = [2 3]
%!   for mx = [0 -1]
%!     [X, S, y, info] = solve(C, k, p, 2, struct('mxitr', mx), X0);
%!     U = triu(X0) + triu(X0, 1).';
%!     assert(X, U);
%!     assert(all(S(:) == 0) && all(y == 0) && size(y, 1) == n + 6);
%!     assert(info.itr, 0); assert(info.exit, 'exceed max iteration');
%!     assert(info.dinf, 1); assert(info.dobj, 0);
%!     assert(info.pobj, sum(sum(C .* U)), 1e-14);
%!     assert(info.gap, abs(info.pobj) / (abs(info.pobj) + norm(C, 'fro')), 1e-15);
%!     r = [diag(U) - 1; sqrt(2) * (U(p) + 1 / (k - 1))];
%!     viol = [r(1:n + 2); min(r(n + 3:end), 0)];
%!     assert(any(r(n + 3:end) > 0) && any(r(n + 3:end) < 0));
%!     assert(info.pinf, norm(viol) / (1 + sqrt(n + 2 * 6 / (k - 1) ^ 2)), 1e-14);
%!   end
%! end

## Inputs untouched, also when the projection works on -V; outputs exactly
## symmetric; the lower triangle of X0 does not matter; y is a column of length m.
%!test
%! n = 7; k = 3; C = cost(n, 21); p = upper_positions(n); p = p(1:10);
%! X0 = eye(n) + 0.05 * reshape(1:n * n, n, n) / n ^ 2; Cc = C; X0c = X0; pc = p;
%! o = conv; o.record = 1; o.mxitr = 200;
%! out = evalc('[X, S, y, info] = solve(C, k, p, 3, o, X0);');
%! assert(! isempty(regexp(out, '\(0\) \(', 'once')));   % some iteration used posflag 0
%! assert(isequal(C, Cc) && isequal(X0, X0c) && isequal(p, pc));
%! assert(isequal(X, X.') && isequal(S, S.'));
%! assert(size(y), [n + 10, 1]);
%! X1 = triu(X0) + 3 * tril(ones(n), -1);
%! o.record = 0;
%! [Xa, Sa, ya, ia] = solve(C, k, p, 3, o, X0);
%! [Xb, Sb, yb, ib] = solve(C, k, p, 3, o, X1);
%! assert(isequal(Xa, Xb) && isequal(Sa, Sb) && isequal(ya, yb) && isequal(ia, ib));

## Scalars truncate toward zero; pairs are truncated too and may hold extra
## entries, which are not read; a non-struct options argument means defaults.
%!test
%! n = 5; k = 3; C = cost(n, 31); p = upper_positions(n);
%! [X1, S1, y1, i1] = ozmirel_fap(n, n + 10, k, 4, 6, eye(n), C, p, struct('mxitr', 30));
%! [X2, S2, y2, i2] = ozmirel_fap(n + 0.9, n + 10.5, k + 0.99, 4.2, 6.7, eye(n), C, ...
%!                                [p + 0.5; NaN; -4], struct('mxitr', 30.9));
%! assert(isequal(X1, X2) && isequal(S1, S2) && isequal(y1, y2) && isequal(i1, i2));
%! [~, ~, ~, ref] = ozmirel_fap(n, n + 10, k, 4, 6, eye(n), C, p', struct());
%! for o = {7, 'x', struct([]), struct('MU', 5, 'min_mu_itr', 3)}
%!   [~, ~, ~, info] = ozmirel_fap(n, n + 10, k, 4, 6, eye(n), C, p, o{1});
%!   assert(info, ref);
%! end
%! assert(ref.itr, 100);
%! assert(fieldnames(ref), {'pobj'; 'dobj'; 'gap'; 'pinf'; 'dinf'; 'itr'; 'exit'});
%! [~, ~, y, info] = ozmirel_fap(3, 3, 2, 0, 0, eye(3), cost(3, 1), [], conv);
%! assert(size(y), [3 1]); assert(info.exit, 'optimal');

## Exact messages of the argument counts and the full-matrix checks, in order.
%!error <Nine inputs required\.> ozmirel_fap(2, 2, 3, 0, 0, eye(2), eye(2), [])
%!error <Nine inputs required\.> [a, b, c, d] = ozmirel_fap(2, 2, 3, 0, 0, eye(2), eye(2), [], struct(), 1)
%!error <Four outputs required\.> [a, b, c] = ozmirel_fap(2, 2, 3, 0, 0, eye(2), eye(2), [], struct())
%!error <Four outputs required\.> ozmirel_fap(2, 2, 3, 0, 0, eye(2), eye(2), [], struct())
%!error <Matrix X must be a full matrix\.> [a, b, c, d] = ozmirel_fap(2, 2, 3, 0, 0, speye(2), speye(2), [], struct())
%!error <Matrix C must be a full matrix\.> [a, b, c, d] = ozmirel_fap(2, 2, 3, 0, 0, eye(2), speye(2), [], struct())

## Our own checks: each names the argument and ends the call before any output.
%!test
%! ok = {3, 5, 3, 1, 1, eye(3), eye(3), [4 7]};   % pairs (1,2) and (1,3)
%! bad = {  % argument number, value, expected message (regexp)
%!   1, 0,            'n must be at least 1'
%!   1, 46341,        'n\*n must not exceed'
%!   1, 'a',          'n must be a real double scalar'
%!   1, [],           'n must be a real double scalar'
%!   2, 6,            'm must equal n \+ mE \+ mI = 5 \(it is 6\)'
%!   2, 1i,           'm must be a real double scalar'
%!   3, 1,            'k must be at least 2 \(it is 1\)'
%!   3, 1.9,          'k must be at least 2 \(it is 1\)'
%!   3, -4,           'k must be at least 2'
%!   3, NaN,          'k must be a finite number within the 32-bit'
%!   3, int8(3),      'k must be a real double scalar'
%!   3, true,         'k must be a real double scalar'
%!   4, -1,           'mE must be at least 0 \(it is -1\)'
%!   4, 3e9,          'mE must be a finite number within the 32-bit'
%!   5, -2,           'mI must be at least 0 \(it is -2\)'
%!   5, 2147483647,   'm must equal n \+ mE \+ mI = 2147483651'
%!   6, eye(2),       'X0 must be a 3-by-3 matrix \(it is 2-by-2\)'
%!   6, ones(1, 9),   'X0 must be a 3-by-3 matrix'
%!   6, eye(3) * 1i,  'X0 must be a real double matrix'
%!   6, single(eye(3)), 'X0 must be a real double matrix'
%!   6, 'abc',        'X0 must be a real double matrix'
%!   7, ones(3, 4),   'C must be a 3-by-3 matrix'
%!   7, int32(eye(3)), 'C must be a real double matrix'
%!   7, {1},          'C must be a real double matrix'
%!   8, [4],          'pairs must hold at least mE \+ mI = 2 entries \(it holds 1\)'
%!   8, [],           'pairs must hold at least mE \+ mI = 2 entries \(it holds 0\)'
%!   8, int32([4 7]), 'pairs must be a real double matrix'
%!   8, [4 7] * 1i,   'pairs must be a real double matrix'
%!   8, sparse([4 7]), 'pairs must be a real double matrix'
%!   8, [0 7],        'pairs\(1\) = 0 is not a linear index into the 3-by-3 matrix \(1..9\)'
%!   8, [4 0.99],     'pairs\(2\) = 0.99 is not a linear index'
%!   8, [4 10],       'pairs\(2\) = 10 is not a linear index'
%!   8, [NaN 7],      'pairs\(1\) = nan is not a linear index'
%!   8, [4 Inf],      'pairs\(2\) = inf is not a linear index'
%!   8, [-Inf 7],     'pairs\(1\) = -inf is not a linear index'
%!   8, [1e300 7],    'pairs\(1\) = 1e\+300 is not a linear index'
%!   8, [4 -3],       'pairs\(2\) = -3 is not a linear index'
%!   8, [1 7],        'pairs\(1\) = 1 names position \(1,1\), which is not above the diagonal'
%!   8, [4 9.5],      'pairs\(2\) = 9.5 names position \(3,3\), which is not above'
%!   8, [2 7],        'pairs\(1\) = 2 names position \(2,1\), which is not above'
%!   8, [4 4],        'pairs\(1\) and pairs\(2\) both name position \(1,2\)'
%!   8, [7 7.8],      'pairs\(1\) and pairs\(2\) both name position \(1,3\)'
%!   9, struct('mxitr', 1e10), 'option field ''mxitr'''
%!   9, struct('mu', []),      'option field ''mu'''
%! };
%! for c = 1:rows(bad)
%!   args = [ok, {struct()}]; args{bad{c, 1}} = bad{c, 2};
%!   err = '';
%!   try
%!     [X, S, y, info] = ozmirel_fap(args{:});
%!   catch e
%!     err = e.message;
%!   end
%!   assert(! isempty(regexp(err, bad{c, 3}, 'once')), 'case %d: got "%s"', c, err);
%!   assert(! exist('X', 'var'));
%! end
%! % a longer duplicate list names the first two entries of the repeated position
%! err = '';
%! try
%!   [X, S, y, info] = ozmirel_fap(4, 8, 3, 2, 2, eye(4), eye(4), [5 9 13 9], struct());
%! catch e
%!   err = e.message;
%! end
%! assert(regexp(err, '(^|: )pairs\(2\) and pairs\(4\) both name position \(1,3\)\.$', 'once'));

## Print lines: two header lines at record 10 (none at 9), the start line, and
## iteration lines ending with nstag and pinf/dinf.
%!test
%! n = 5; k = 3; C = cost(n, 41); p = upper_positions(n);
%! o = struct('record', 10, 'mxitr', 3, 'max_itr_stag_lev2', 7);
%! out10 = evalc('[X, S, y, info] = ozmirel_fap(n, n + 10, k, 2, 8, eye(n), C, p, o);');
%! o.record = 9;
%! out9 = evalc('[X, S, y, info] = ozmirel_fap(n, n + 10, k, 2, 8, eye(n), C, p, o);');
%! l10 = strsplit(strtrim(out10), "\n"); l9 = strsplit(strtrim(out9), "\n");
%! assert(numel(l10), 6); assert(numel(l9), 4);
%! assert(l10{1}, 'mxitr: 3, ftol: 1.00e-04, mu: 1.00e+00, rmu: 1.00e-01, mu_min: 1.00e+00');
%! assert(l10{2}, 'max_itr_stag_lev1: 10,  max_itr_stag_lev2: 7, max_itr_stag_lev3: 1000');
%! pobj = trace(C); gap = abs(pobj) / (abs(pobj) + norm(C, 'fro'));
%! pinf = norm(sqrt(2) * [0.5 0.5]) / (1 + sqrt(n + 20 / 4));  % only the two equality rows
%! assert(l10{3}, sprintf('%4d   %3.2e   %+3.2e   %+3.2e   %+3.2e   %3.2e   %+3.2e  %4d (%d)', ...
%!                        0, 1, pobj, 0, gap, pinf, 1, 0, 1));
%! assert(strtrim(l9{1}), strtrim(l10{3}));
%! e = '\d\.\d\de[-+]\d\d'; s = ['[-+]' e];
%! pat = ['^ +\d+   ' e '   ' s '   ' s '   ' s '   ' e '   ' s ' +\d+ \([01]\) \(' e ',   ' s '\) +\d+  ' e '$'];
%! for t = 4:6
%!   assert(! isempty(regexp(l10{t}, pat, 'once')), l10{t});
%!   assert(strncmp(l10{t}, sprintf('%4d   ', t - 3), 7));
%! end
%! [X, S, y, info] = ozmirel_fap(n, n + 10, k, 2, 8, eye(n), C, p, struct('mxitr', 3));
%! f = sscanf(l10{6}, '%d %f %f %f %f %f %f %d (%d) (%f, %f) %d %f');
%! assert(f(3), info.pobj, 1e-2 * abs(info.pobj));
%! assert(f(13), info.pinf / info.dinf, 1e-2 * info.pinf / info.dinf);
%! assert(isempty(evalc('[X, S, y, info] = ozmirel_fap(n, n + 10, k, 2, 8, eye(n), C, p, struct(''mxitr'', 2));')));

## A stop by a stagnation test (third level, factor 500) is reported as such.
%!test
%! n = 6; k = 3; C = cost(n, 1); p = upper_positions(n);
%! o = conv; o.ftol = 1e-3; o.max_itr_stag_lev1 = 1e6; o.max_itr_stag_lev2 = 1e6;
%! o.max_itr_stag_lev3 = 0;
%! [~, ~, ~, info] = ozmirel_fap(n, n + 15, k, 2, 13, eye(n), C, p, o);
%! assert(info.exit, 'stagnated');
%! e = max([info.gap, info.pinf, info.dinf]);
%! assert(e > 1e-3 && e <= 500e-3);
