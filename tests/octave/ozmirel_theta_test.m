% End-to-end tests of the ozmirel_theta plug-in.

%!shared conv, msgs
%! conv = struct('ftol', 1e-7, 'max_mu_itr', 10, 'mxitr', 5000);

%!function [X, S, y, info, n, E] = solve_graph(name, k, opts)
%!  [n, E] = ozmirel_graphs(name, k);
%!  [X, S, y, info] = ozmirel_theta(n, size(E, 1) + 1, eye(n) / n, E, opts);
%!endfunction

%!function r = dual_residual(n, E, y, S)
%!  % sum_k y_k (e_u e_v' + e_v e_u') + y(m) I + S + J, in the posed units
%!  R = S + y(end) * eye(n) + ones(n);
%!  for k = 1:size(E, 1)
%!    u = E(k, 1); v = E(k, 2);
%!    R(u, v) += y(k); R(v, u) += y(k);
%!  end
%!  r = norm(R, 'fro');
%!endfunction

## Closed forms: C5 sqrt(5), Petersen 4, K_n 1, edgeless n; the dual agrees.
%!test
%! cases = {'cycle', 5, sqrt(5); 'petersen', 10, 4; 'complete', 4, 1; ...
%!          'complete', 7, 1; 'empty', 3, 3; 'empty', 8, 8; 'cycle', 7, 7 * cos(pi/7) / (1 + cos(pi/7))};
%! for c = 1:rows(cases)
%!   [X, S, y, info, n, E] = solve_graph(cases{c, 1}, cases{c, 2}, conv);
%!   want = cases{c, 3};
%!   assert(info.exit, 'optimal');
%!   assert(-info.pobj, want, 1e-5 * want);
%!   assert(-info.dobj, want, 1e-5 * want);
%!   assert(y(end), info.dobj, 1e-12 * abs(info.dobj));
%!   assert(max([info.gap, info.pinf, info.dinf]) <= 1e-7);
%!   nc = 1 + n / (n + 1);
%!   assert(dual_residual(n, E, y, S) <= (n + 1) * nc * info.dinf * (1 + 1e-8) + 1e-12);
%!   assert(min(eig(S)) >= -1e-8 * (n + 1));
%!   assert(isequal(X, X.') && isequal(S, S.'));
%!   assert(abs(trace(X) - 1) < 1e-6);
%! end

## The mended exit text: a stop by a stagnation test is not "optimal".
%!test
%! o = struct('ftol', 1e-3, 'max_itr_stag_lev1', 0, 'max_itr_stag_lev2', 0, ...
%!            'max_itr_stag_lev3', 0, 'mxitr', 1000);
%! [~, ~, ~, info] = solve_graph('cycle', 5, o);
%! assert(info.exit, 'stagnated');
%! assert(max([info.gap, info.pinf, info.dinf]) > 1e-3);

## Exact messages and argument counts.
%!error <Five inputs required\.> ozmirel_theta(5, 6, eye(5), [1 2])
%!error <Five inputs required\.> [a, b, c] = ozmirel_theta(5, 6, eye(5), [1 2])
%!error <Four outputs required\.> [a, b, c] = ozmirel_theta(2, 2, eye(2), [1 2], struct())
%!error <Four outputs required\.> ozmirel_theta(2, 2, eye(2), [1 2], struct())
%!error <Matrix X must be a full matrix\.> [a, b, c, d] = ozmirel_theta(2, 2, speye(2), sparse([1 2]), struct())
%!error <Matrix E must be a full matrix\.> [a, b, c, d] = ozmirel_theta(2, 2, eye(2), sparse([1 2]), struct())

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
%!   {2, 3e10, eye(2), [1 2]},                'm must be a finite number'
%!   {3, 2, eye(2), [1 2]},                   'X0 must be a 3-by-3 matrix'
%!   {3, 2, ones(1, 9), [1 2]},               'X0 must be a 3-by-3 matrix'
%!   {2, 2, eye(2) * 1i, [1 2]},              'X0 must be a real double matrix'
%!   {2, 2, single(eye(2)), [1 2]},           'X0 must be a real double matrix'
%!   {2, 2, 'ab', [1 2]},                     'X0 must be a real double matrix'
%!   {3, 3, eye(3), [1 2]},                   'E \(an \(m-1\)-by-2 edge list\) must be a 2-by-2'
%!   {3, 2, eye(3), [1 2 3]},                 'must be a 1-by-2'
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
%!     [X, S, y, info] = ozmirel_theta(a{:}, struct());
%!   catch e
%!     err = e.message;
%!   end
%!   assert(! isempty(regexp(err, bad{c, 2}, 'once')), 'case %d: got "%s"', c, err);
%!   assert(! exist('X', 'var'));
%! end

## A graph without edges: m = 1 with any empty E.
%!test
%! for E = {zeros(0, 2), [], zeros(2, 0)}
%!   [X, S, y, info] = ozmirel_theta(4, 1, eye(4) / 4, E{1}, conv);
%!   assert(size(y), [1 1]);
%!   assert(-info.pobj, 4, 4e-5);
%! end

## A row with its larger vertex first is the same edge; fractions truncate.
%!test
%! [n, E] = ozmirel_graphs('cycle', 5);
%! [X1, S1, y1, i1] = ozmirel_theta(n, 6, eye(n) / n, E, conv);
%! [X2, S2, y2, i2] = ozmirel_theta(n + 0.9, 6.5, eye(n) / n, fliplr(E) + 0.7, conv);
%! assert(isequal(X1, X2) && isequal(S1, S2) && isequal(y1, y2));
%! assert(i1.pobj, i2.pobj);

## Inputs untouched; outputs exactly symmetric with the lower triangle from the upper.
%!test
%! [n, E] = ozmirel_graphs('random', 9);
%! X0 = rand(n); X0c = X0; Ec = E;
%! [X, S, y, info] = ozmirel_theta(n, rows(E) + 1, X0, E, struct('mxitr', 20));
%! assert(isequal(X0, X0c) && isequal(E, Ec));
%! assert(isequal(X, X.') && isequal(S, S.'));

## mxitr 0, -1 and 2.7; the start point is reported; X is X0 mirrored from its upper triangle.
%!test
%! [n, E] = ozmirel_graphs('cycle', 5);
%! X0 = reshape(1:25, 5, 5) / 25;
%! for mx = [0, -1]
%!   [X, S, y, info] = ozmirel_theta(n, 6, X0, E, struct('mxitr', mx));
%!   assert(info.itr, 0);
%!   assert(info.exit, 'exceed max iteration');
%!   assert(info.dinf, 1);
%!   assert(info.dobj, 0);
%!   U = triu(X0); assert(X, U + triu(X0, 1).');
%!   assert(info.pobj, -sum(sum(U + triu(X0, 1).')), 1e-14);
%!   assert(info.gap, abs(info.pobj) / (abs(info.pobj) + 1), 1e-15);
%!   assert(all(S(:) == 0) && all(y == 0));
%! end
%! [~, ~, ~, a] = ozmirel_theta(n, 6, eye(5) / 5, E, struct('mxitr', 2.7, 'ftol', 0));
%! [~, ~, ~, b] = ozmirel_theta(n, 6, eye(5) / 5, E, struct('mxitr', 2, 'ftol', 0));
%! assert(a, b);
%! assert(a.itr, 2);

## The result struct: seven fields in order, whatever the ending.
%!test
%! [n, E] = ozmirel_graphs('cycle', 5);
%! for o = {struct('mxitr', 0), struct('ftol', 1e10), conv}
%!   [~, ~, ~, info] = ozmirel_theta(n, 6, eye(5) / 5, E, o{1});
%!   assert(fieldnames(info), {'pobj'; 'dobj'; 'gap'; 'pinf'; 'dinf'; 'itr'; 'exit'});
%! end
%! [~, ~, ~, info] = ozmirel_theta(n, 6, eye(5) / 5, E, struct('ftol', 1e10));
%! assert(info.itr, 1); assert(info.exit, 'optimal');

## Option reading: absent, foreign and differently-cased fields keep the defaults;
## min_mu_itr has no effect; a non-struct gives the defaults.
%!test
%! [n, E] = ozmirel_graphs('petersen');
%! [~, ~, ~, ref] = ozmirel_theta(n, 16, eye(n) / n, E, struct());
%! for o = {struct('MU', 50, 'Mxitr', 3, 'foo', 'bar'), struct('min_mu_itr', 77), 7, 'x', struct([])}
%!   [~, ~, ~, info] = ozmirel_theta(n, 16, eye(n) / n, E, o{1});
%!   assert(info, ref);
%! end
%! assert(ref.itr, 100);

## A present option field must be a non-empty real double; int fields within 32 bits.
%!test
%! [n, E] = ozmirel_graphs('cycle', 5);
%! bad = {struct('mu', []), 'mu'; struct('ftol', 1i), 'ftol'; struct('record', true), 'record';
%!        struct('rho', single(1.6)), 'rho'; struct('mxitr', sparse(3)), 'mxitr';
%!        struct('rmu', 'a'), 'rmu'; struct('mxitr', 1e10), 'mxitr'; struct('record', NaN), 'record';
%!        struct('min_mu_itr', {{}}), 'min_mu_itr'};
%! for c = 1:rows(bad)
%!   err = '';
%!   try
%!     [X, S, y, info] = ozmirel_theta(n, 6, eye(5) / 5, E, bad{c, 1});
%!   catch e
%!     err = e.message;
%!   end
%!   assert(! isempty(strfind(err, ['option field ''' bad{c, 2} ''''])), 'case %d: "%s"', c, err);
%! end

## Print lines: header at record 10 (not 9), start line, iteration lines.
%!test
%! [n, E] = ozmirel_graphs('cycle', 5);
%! out9 = evalc('[X, S, y, info] = ozmirel_theta(n, 6, eye(5) / 5, E, struct(''record'', 9, ''mxitr'', 2));');
%! out10 = evalc('[X, S, y, info] = ozmirel_theta(n, 6, eye(5) / 5, E, struct(''record'', 10, ''mxitr'', 2));');
%! l9 = strsplit(strtrim(out9), "\n"); l10 = strsplit(strtrim(out10), "\n");
%! assert(numel(l9), 3); assert(numel(l10), 4);
%! assert(l10{1}, sprintf('mxitr: %d, ftol: %3.2e, proj: %2d, subopt: %2d, mu: %3.2e, rmu: %3.2e, mu_min: %3.2e, rho: %3.2e', 2, 1e-4, 0, 0, 1, 0.1, 1, 1.6));
%! assert(l10{2}, sprintf('%4d   %3.2e   %+3.2e   %+3.2e   %+3.2e   %3.2e   %+3.2e  %4d (%d)', 0, 1, -1, 0, 0.5, 0, 1, 0, 1));
%! pat = '^ +\d+   \d\.\d\de[-+]\d\d   [-+]\d\.\d\de[-+]\d\d   [-+]\d\.\d\de[-+]\d\d   [-+]\d\.\d\de[-+]\d\d   \d\.\d\de[-+]\d\d   [-+]\d\.\d\de[-+]\d\d +\d+ \([01]\) \(\d\.\d\de[-+]\d\d,   [-+]\d\.\d\de[-+]\d\d\) +\d+$';
%! assert(! isempty(regexp(l10{3}, pat, 'once')), l10{3});
%! assert(! isempty(regexp(l10{4}, pat, 'once')), l10{4});
%! assert(strncmp(l10{3}, '   1   ', 7) && strncmp(l10{4}, '   2   ', 7));
%! assert(isempty(evalc('[X, S, y, info] = ozmirel_theta(n, 6, eye(5) / 5, E, struct(''mxitr'', 2));')));

## Against csdp: max <J, X> s.t. trace(X) = 1, X(u,v) = 0 on the edges.
%!test
%! for g = {{'random', 12}, {'cycle', 9}}
%!   [n, E] = ozmirel_graphs(g{1}{:});
%!   m = rows(E) + 1;
%!   pval = ozmirel_csdp_theta(n, E);
%!   o = struct('ftol', 1e-7, 'max_mu_itr', 10, 'mxitr', 20000, 'rmu', 0.5, 'mu_min', 1e-4, 'mu_max', 1e4);
%!   [~, ~, ~, info] = ozmirel_theta(n, m, eye(n) / n, E, o);
%!   assert(-info.pobj, pval, 1e-5 * abs(pval));
%! end
