% End-to-end tests of the ozmirel_thetaplus plug-in.

%!shared conv, big
%! conv = struct('ftol', 1e-7, 'max_mu_itr', 10, 'mxitr', 5000);
%! % larger random graphs: slower mu moves, a wide mu range, no stagnation stop
%! big = struct('ftol', 1e-7, 'max_mu_itr', 10, 'mxitr', 20000, 'rmu', 0.5, 'mu_min', 1e-4, ...
%!              'mu_max', 1e4, 'max_itr_stag_lev1', 1e5, 'max_itr_stag_lev2', 1e5, ...
%!              'max_itr_stag_lev3', 1e5);

%!function [n, E] = random_graph(seed, n, p)
%!  rand('state', seed);
%!  [u, v] = find(triu(rand(n) < p, 1)); E = [u, v];
%!endfunction

%!function r = dual_residual(n, E, y, S, Z)
%!  % sum_k y_k (e_u e_v' + e_v e_u') + y(m) I + S + Z + J, in the posed units
%!  R = S + Z + y(end) * eye(n) + ones(n);
%!  for k = 1:size(E, 1)
%!    u = E(k, 1); v = E(k, 2);
%!    R(u, v) += y(k); R(v, u) += y(k);
%!  end
%!  r = norm(R, 'fro');
%!endfunction

## Closed forms where theta-plus equals theta: C5 sqrt(5), Petersen 4, K_n 1,
## edgeless n; the dual certificate (y, S PSD, Z >= 0) is recomputed here.
%!test
%! cases = {'cycle', 5, sqrt(5); 'petersen', 10, 4; 'complete', 4, 1; 'empty', 5, 5};
%! for c = 1:rows(cases)
%!   [n, E] = ozmirel_graphs(cases{c, 1}, cases{c, 2});
%!   [X, S, y, Z, info] = ozmirel_thetaplus(n, rows(E) + 1, eye(n) / n, E, conv);
%!   want = cases{c, 3};
%!   assert(info.exit, 'optimal');
%!   assert(-info.pobj, want, 1e-5 * want);
%!   assert(-info.dobj, want, 1e-5 * want);
%!   assert(y(end), info.dobj, 1e-12 * abs(info.dobj));
%!   assert(max([info.gap, info.pinf, info.dinf]) <= 1e-7);
%!   nc = 1 + n / (n + 1);
%!   assert(dual_residual(n, E, y, S, Z) <= (n + 1) * nc * info.dinf * (1 + 1e-8) + 1e-12);
%!   assert(min(eig(S)) >= -1e-8 * (n + 1));
%!   assert(all(Z(:) >= 0));
%!   assert(isequal(X, X.') && isequal(S, S.') && isequal(Z, Z.'));
%!   assert(abs(trace(X) - 1) < 1e-6);
%!   assert(min(X(:)) >= -1e-6);
%! end

## Theta-plus never exceeds theta on the same graph; on the 20-vertex graph it
## is strictly smaller (csdp: 5.06574 against 5.07688).
%!test
%! graphs = {};
%! for k = [7, 9, 11], [n, E] = ozmirel_graphs('cycle', k); graphs(end + 1, :) = {n, E}; end
%! for s = [1, 3, 6], [n, E] = random_graph(s, 14 + s, 0.5); graphs(end + 1, :) = {n, E}; end
%! for g = 1:rows(graphs)
%!   [n, E] = graphs{g, :};
%!   [~, ~, ~, ~, tp] = ozmirel_thetaplus(n, rows(E) + 1, eye(n) / n, E, big);
%!   [~, ~, ~, th] = ozmirel_theta(n, rows(E) + 1, eye(n) / n, E, big);
%!   assert(tp.exit, 'optimal'); assert(th.exit, 'optimal');
%!   assert(-tp.pobj <= -th.pobj * (1 + 1e-6), 'graph %d: %g > %g', g, -tp.pobj, -th.pobj);
%! end
%! assert(-th.pobj + tp.pobj > 1e-2);  % the last graph: a strict gap

## Against csdp: max <J, X> s.t. trace(X) = 1, X(u,v) = 0 on the edges, X PSD, and
## X(i,j) = s_ij with s >= 0 (a diagonal LP block) for every non-edge pair i < j;
## the diagonal is nonnegative through X PSD, so this is the same problem.
%!test
%! graphs = {};
%! [n, E] = random_graph(6, 20, 0.5); graphs(end + 1, :) = {n, E};
%! [n, E] = ozmirel_graphs('cycle', 9); graphs(end + 1, :) = {n, E};
%! [n, E] = ozmirel_graphs('random', 12); graphs(end + 1, :) = {n, E};
%! for g = 1:rows(graphs)
%!   [n, E] = graphs{g, :};
%!   m = rows(E) + 1;
%!   [pval, dval] = ozmirel_csdp_thetaplus(n, E);
%!   [~, ~, ~, ~, info] = ozmirel_thetaplus(n, m, eye(n) / n, E, big);
%!   assert(-info.pobj, pval, 1e-5 * abs(pval));
%!   assert(-info.dobj, dval, 1e-5 * abs(dval));
%! end

## Exact messages and argument counts.
%!error <Five inputs required\.> ozmirel_thetaplus(5, 6, eye(5), [1 2])
%!error <Five inputs required\.> [a, b, c, d, e] = ozmirel_thetaplus(5, 6, eye(5), [1 2])
%!error <Five outputs required\.> [a, b, c, d] = ozmirel_thetaplus(2, 2, eye(2), [1 2], struct())
%!error <Five outputs required\.> ozmirel_thetaplus(2, 2, eye(2), [1 2], struct())
%!error <Matrix X must be a full matrix\.> [a, b, c, d, e] = ozmirel_thetaplus(2, 2, speye(2), sparse([1 2]), struct())
%!error <Matrix E must be a full matrix\.> [a, b, c, d, e] = ozmirel_thetaplus(2, 2, eye(2), sparse([1 2]), struct())

## Our own checks: each names the argument and comes before any output.
%!test
%! bad = {
%!   {0, 1, zeros(0), zeros(0, 2)},          'n must be at least 1'
%!   {-3, 1, eye(2), zeros(0, 2)},            'n must be at least 1'
%!   {46341, 1, 1, zeros(0, 2)},              'n\*n must not exceed'
%!   {2, 0, eye(2), zeros(0, 2)},             'm must be at least 1'
%!   {'a', 2, eye(2), [1 2]},                 'n must be a real double scalar'
%!   {[], 2, eye(2), [1 2]},                  'n must be a real double scalar'
%!   {2, 1i, eye(2), [1 2]},                  'm must be a real double scalar'
%!   {2, NaN, eye(2), [1 2]},                 'm must be a finite number'
%!   {3, 2, eye(2), [1 2]},                   'X0 must be a 3-by-3 matrix'
%!   {3, 2, ones(1, 9), [1 2]},               'X0 must be a 3-by-3 matrix'
%!   {2, 2, eye(2) * 1i, [1 2]},              'X0 must be a real double matrix'
%!   {2, 2, single(eye(2)), [1 2]},           'X0 must be a real double matrix'
%!   {3, 3, eye(3), [1 2]},                   'E \(an \(m-1\)-by-2 edge list\) must be a 2-by-2'
%!   {3, 2, eye(3), [1; 2]},                  'must be a 1-by-2'
%!   {3, 2, eye(3), zeros(0, 2)},             'must be a 1-by-2'
%!   {3, 2, eye(3), [1 4]},                   'E\(1,:\) = \[1 4\] names a vertex outside 1..3'
%!   {3, 3, eye(3), [1 2; 0.5 2]},            'E\(2,:\) = \[0.5 2\] names a vertex outside'
%!   {3, 2, eye(3), [NaN 2]},                 'names a vertex outside'
%!   {3, 2, eye(3), [2.2 2.9]},               'is a loop'
%!   {3, 2, eye(3), int32([1 2])},            'E must be a real double matrix'
%!   {3, 2, eye(3), [1 2] * 1i},              'E must be a real double matrix'
%!   {3, 1, eye(3), [1 2]},                   'must be a 0-by-2'
%! };
%! for c = 1:rows(bad)
%!   a = bad{c, 1};
%!   err = '';
%!   try
%!     [X, S, y, Z, info] = ozmirel_thetaplus(a{:}, struct());
%!   catch e
%!     err = e.message;
%!   end
%!   assert(! isempty(regexp(err, bad{c, 2}, 'once')), 'case %d: got "%s"', c, err);
%!   assert(! exist('X', 'var'));
%! end

## A graph without edges: m = 1 with any empty E; the value is n.
%!test
%! for E = {zeros(0, 2), [], zeros(2, 0)}
%!   [X, S, y, Z, info] = ozmirel_thetaplus(4, 1, eye(4) / 4, E{1}, conv);
%!   assert(size(y), [1 1]);
%!   assert(-info.pobj, 4, 4e-5);
%! end

## A row with its larger vertex first is the same edge; fractions truncate.
## (An edge listed twice is rejected: see the repeated-edge test.)
%!test
%! [n, E] = ozmirel_graphs('cycle', 5);
%! [X1, S1, y1, Z1, i1] = ozmirel_thetaplus(n, 6, eye(n) / n, E, conv);
%! [X2, S2, y2, Z2, i2] = ozmirel_thetaplus(n + 0.9, 6.5, eye(n) / n, fliplr(E) + 0.7, conv);
%! assert(isequal(X1, X2) && isequal(S1, S2) && isequal(y1, y2) && isequal(Z1, Z2));
%! assert(i1.pobj, i2.pobj);

## Inputs untouched; outputs exactly symmetric; Z entrywise nonnegative.
%!test
%! [n, E] = ozmirel_graphs('random', 9);
%! X0 = rand(n); X0c = X0; Ec = E;
%! [X, S, y, Z, info] = ozmirel_thetaplus(n, rows(E) + 1, X0, E, struct('mxitr', 20));
%! assert(isequal(X0, X0c) && isequal(E, Ec));
%! assert(isequal(X, X.') && isequal(S, S.') && isequal(Z, Z.'));
%! assert(all(Z(:) >= 0) && any(Z(:) > 0));

## mxitr 0 and -1: no iteration, the start point is reported and X is X0
## mirrored from its upper triangle; the default mxitr runs 100 iterations.
%!test
%! [n, E] = ozmirel_graphs('cycle', 5);
%! X0 = reshape(1:25, 5, 5) / 25;
%! for mx = [0, -1]
%!   [X, S, y, Z, info] = ozmirel_thetaplus(n, 6, X0, E, struct('mxitr', mx));
%!   assert(info.itr, 0);
%!   assert(info.exit, 'exceed max iteration');
%!   assert(info.dinf, 1);
%!   assert(info.dobj, 0);
%!   U = triu(X0); assert(X, U + triu(X0, 1).');
%!   assert(info.pobj, -sum(sum(U + triu(X0, 1).')), 1e-14);
%!   assert(info.gap, abs(info.pobj) / (abs(info.pobj) + 1), 1e-15);
%!   assert(all(S(:) == 0) && all(Z(:) == 0) && all(y == 0));
%! end
%! [n, E] = ozmirel_graphs('petersen');
%! [~, ~, ~, ~, info] = ozmirel_thetaplus(n, 16, eye(n) / n, E, struct());
%! assert(info.itr, 100); assert(info.exit, 'exceed max iteration');
%! [~, ~, ~, ~, info] = ozmirel_thetaplus(n, 16, eye(n) / n, E, struct('ftol', 1e10));
%! assert(info.itr, 1); assert(info.exit, 'optimal');
%! assert(fieldnames(info), {'pobj'; 'dobj'; 'gap'; 'pinf'; 'dinf'; 'itr'; 'exit'});

## Print lines: header at record 10 (two blanks before "mu:"), start line,
## iteration lines ending with three blanks and pinf/dinf.
%!test
%! [n, E] = ozmirel_graphs('cycle', 5);
%! out9 = evalc('[X, S, y, Z, info] = ozmirel_thetaplus(n, 6, eye(5) / 5, E, struct(''record'', 9, ''mxitr'', 2));');
%! out10 = evalc('[X, S, y, Z, info] = ozmirel_thetaplus(n, 6, eye(5) / 5, E, struct(''record'', 10, ''mxitr'', 2));');
%! l9 = strsplit(strtrim(out9), "\n"); l10 = strsplit(out10(1:end-1), "\n");
%! assert(numel(l9), 3); assert(numel(l10), 4);
%! assert(l10{1}, 'mxitr: 2, ftol: 1.00e-04,  mu: 1.00e+00, rmu: 1.00e-01, mu_min: 1.00e+00');
%! assert(l10{2}, sprintf('%4d   %3.2e   %+3.2e   %+3.2e   %+3.2e   %3.2e   %+3.2e  %4d (%d)', 0, 1, -1, 0, 0.5, 0, 1, 0, 1));
%! num = '\d\.\d\de[-+]\d\d'; snum = ['[-+]' num];
%! pat = ['^ +\d+   ' num '   ' snum '   ' snum '   ' snum '   ' num '   ' snum ' +\d+ \([01]\) \(' num ',   ' snum '\) +\d+   ' num '$'];
%! assert(! isempty(regexp(l10{3}, pat, 'once')), l10{3});
%! assert(! isempty(regexp(l10{4}, pat, 'once')), l10{4});
%! assert(strncmp(l10{3}, '   1   ', 7) && strncmp(l10{4}, '   2   ', 7));
%! f = strsplit(l10{3}); ratio = str2double(f{end}); pinf = str2double(f{7}); dinf = str2double(f{8});
%! assert(ratio, pinf / dinf, 0.02 * ratio);
%! assert(isempty(evalc('[X, S, y, Z, info] = ozmirel_thetaplus(n, 6, eye(5) / 5, E, struct(''mxitr'', 2));')));
