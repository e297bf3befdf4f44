% Every projection route (option proj) reaches the same optimum.

%!shared conv
%! conv = struct('ftol', 1e-7, 'max_mu_itr', 10, 'mxitr', 20000, 'rmu', 0.5, ...
%!               'mu_min', 1e-4, 'mu_max', 1e4, 'max_itr_stag_lev1', 1e9, ...
%!               'max_itr_stag_lev2', 1e9, 'max_itr_stag_lev3', 1e9);

%!function [n, E] = paley(q)
%!  % vertices 0..q-1, i ~ j when i - j is a nonzero square mod q (q prime, 1 mod 4)
%!  sq = false(1, q); sq(mod((1:q-1).^2, q) + 1) = true;
%!  [u, v] = find(triu(sq(mod((0:q-1)' - (0:q-1), q) + 1), 1));
%!  n = q; E = [u, v];
%!endfunction

%!function [n, E] = kneser(m, k)
%!  % k-subsets of 1..m, adjacent when disjoint
%!  S = nchoosek(1:m, k); n = rows(S);
%!  M = zeros(n, m); for i = 1:n, M(i, S(i, :)) = 1; end
%!  [u, v] = find(triu(M * M' == 0, 1));
%!  E = [u, v];
%!endfunction

## Closed forms, every route: C5 sqrt(5), Petersen 4, C7, Paley(61) sqrt(61),
## Kneser K(10,3) C(9,2) = 36 (120 vertices: the block route serves there).
%!test
%! graphs = {};
%! [n, E] = ozmirel_graphs('cycle', 5);     graphs(end+1, :) = {n, E, sqrt(5)};
%! [n, E] = ozmirel_graphs('petersen', 10); graphs(end+1, :) = {n, E, 4};
%! [n, E] = ozmirel_graphs('cycle', 7);     graphs(end+1, :) = {n, E, 7 * cos(pi/7) / (1 + cos(pi/7))};
%! [n, E] = paley(61);                      graphs(end+1, :) = {n, E, sqrt(61)};
%! [n, E] = kneser(10, 3);                  graphs(end+1, :) = {n, E, 36};
%! for g = 1:rows(graphs)
%!   [n, E, want] = graphs{g, :};
%!   for proj = 0:4
%!     o = conv; o.proj = proj;
%!     [X, S, y, info] = ozmirel_theta(n, rows(E) + 1, eye(n) / n, E, o);
%!     assert(info.exit, 'optimal');
%!     assert(-info.pobj, want, 1e-5 * want);
%!     assert(-info.dobj, want, 1e-5 * want);
%!     assert(min(eig(S)) >= -1e-8 * (n + 1));
%!   end
%! end

## The nonnegative variants and BIQ take the option too and agree with proj 0.
%!test
%! [n, E] = ozmirel_graphs('petersen', 10);
%! Q = [-1 2 0; 2 -1 3; 0 3 -2]; C = blkdiag(Q, 0);
%! for proj = 1:4
%!   o0 = conv; o = conv; o.proj = proj;
%!   [~, ~, ~, ~, a] = ozmirel_thetaplus(n, rows(E) + 1, eye(n) / n, E, o0);
%!   [~, ~, ~, ~, b] = ozmirel_thetaplus(n, rows(E) + 1, eye(n) / n, E, o);
%!   assert(b.pobj, a.pobj, 1e-5 * abs(a.pobj));
%!   [~, ~, ~, ~, a] = ozmirel_biq(eye(4), C, o0);
%!   [~, ~, ~, ~, b] = ozmirel_biq(eye(4), C, o);
%!   assert(b.pobj, a.pobj, 1e-4 * abs(a.pobj));
%! end

## Absent or 0: the standard route, bit for bit.
%!test
%! [n, E] = ozmirel_graphs('petersen', 10);
%! o = struct('ftol', 1e-6, 'max_mu_itr', 10, 'mxitr', 300);
%! [X1, S1, y1, i1] = ozmirel_theta(n, rows(E) + 1, eye(n) / n, E, o);
%! o.proj = 0;
%! [X2, S2, y2, i2] = ozmirel_theta(n, rows(E) + 1, eye(n) / n, E, o);
%! assert(isequal(X1, X2) && isequal(S1, S2) && isequal(y1, y2) && isequal(i1, i2));

## The theta header names the route it was given (0 when absent).
%!test
%! E = [1 2; 2 3; 3 4; 4 5; 1 5];
%! for proj = 0:4
%!   txt = evalc('[X, S, y, info] = ozmirel_theta(5, 6, eye(5) / 5, E, struct(''record'', 10, ''mxitr'', 1, ''proj'', proj));');
%!   assert(! isempty(strfind(txt, sprintf('proj: %2d, subopt:  0', proj))));
%! end
%! txt = evalc('[X, S, y, info] = ozmirel_theta(5, 6, eye(5) / 5, E, struct(''record'', 10, ''mxitr'', 1));');
%! assert(! isempty(strfind(txt, 'proj:  0, subopt:  0')));

%!error <option field 'proj' must be 0, 1, 2, 3 or 4\.> [X, S, y, info] = ozmirel_theta(5, 6, eye(5) / 5, [1 2; 2 3; 3 4; 4 5; 1 5], struct('proj', 5))
%!error <option field 'proj' must be 0, 1, 2, 3 or 4\.> [X, S, y, info] = ozmirel_theta(5, 6, eye(5) / 5, [1 2; 2 3; 3 4; 4 5; 1 5], struct('proj', -1))
