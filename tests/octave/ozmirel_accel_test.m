% End-to-end tests of the Anderson acceleration (option accel = 1) in the four
% solvers: the accelerated runs reach the closed-form and reference values with
% exit "optimal", and accel = 0 is the plain iteration exactly.

%!shared conv
%! % converging settings: slow, wide mu moves, no stagnation stop
%! conv = struct('ftol', 1e-7, 'mxitr', 20000, 'max_mu_itr', 20, 'rmu', 0.5, ...
%!               'mu_min', 1e-4, 'mu_max', 1e4, 'max_itr_stag_lev1', 1e5, ...
%!               'max_itr_stag_lev2', 1e5, 'max_itr_stag_lev3', 1e5, 'accel', 1, 'rho', 1);

## Theta and theta-plus: C5 sqrt(5), Petersen 4, C7 7cos(pi/7)/(1+cos(pi/7)),
## at memory 1, 5 and 10.
%!test
%! cases = {'cycle', 5, sqrt(5); 'petersen', 10, 4; 'cycle', 7, 7 * cos(pi/7) / (1 + cos(pi/7))};
%! for c = 1:rows(cases)
%!   [n, E] = ozmirel_graphs(cases{c, 1}, cases{c, 2});
%!   want = cases{c, 3};
%!   for mem = [1, 5, 10]
%!     o = conv; o.accel_mem = mem;
%!     [X, S, y, info] = ozmirel_theta(n, rows(E) + 1, eye(n) / n, E, o);
%!     assert(info.exit, 'optimal');
%!     assert(-info.pobj, want, 1e-5 * want);
%!     assert(-info.dobj, want, 1e-5 * want);
%!     assert(min(eig(S)) >= -1e-8 * (n + 1) && min(eig(X)) >= -1e-8);
%!     [X, S, y, Z, info] = ozmirel_thetaplus(n, rows(E) + 1, eye(n) / n, E, o);
%!     assert(info.exit, 'optimal');
%!     assert(-info.pobj, want, 1e-5 * want);
%!     assert(-info.dobj, want, 1e-5 * want);
%!     assert(all(Z(:) >= 0));
%!   end
%! end

## BIQ: with Q_ij >= 0 off the diagonal and no coupling between negative
## diagonal entries the relaxation is tight (sum of the negative diagonal,
## checked by brute force); a general instance against csdp.
%!test
%! for s = 1:3
%!   rand('state', 300 + s); k = 4 + 2 * s;
%!   d = round(10 * (rand(k, 1) - 0.5)); P = triu(round(5 * rand(k)), 1); P = P + P';
%!   neg = d < 0; P(neg, neg) = 0; Q = diag(d) + P;
%!   want = sum(min(d, 0));
%!   bf = inf;
%!   for t = 0:2^k - 1
%!     x = bitget(t, 1:k)'; bf = min(bf, x' * Q * x);
%!   end
%!   assert(bf, want);
%!   [X, S, y, Z, info] = ozmirel_biq(eye(k + 1), blkdiag(Q, 0), conv);
%!   assert(info.exit, 'optimal');
%!   assert(info.pobj, want, 1e-5 * (1 + abs(want)));
%!   assert(info.dobj, want, 1e-5 * (1 + abs(want)));
%!   assert(all(Z(:) >= 0));
%! end
%! rand('state', 7); G = round(20 * (rand(7) - 0.5)); C = blkdiag(G + G', 0); n = rows(C);
%! pval = ozmirel_csdp_biq(C);
%! [~, ~, ~, ~, info] = ozmirel_biq(eye(n), C, conv);
%! assert(info.exit, 'optimal');
%! assert(info.pobj, -pval, 1e-5 * abs(pval));

## FAP: every pair of k vertices an equality X_ij = -1/(k-1) forces X, so the
## value is trace(C) - sum_{i~=j} C_ij / (k-1); with inequalities, against csdp.
%!test
%! for k = [3, 5]
%!   C = cos(0.7 * (1:k)' * (1:k)) + 0.3; C = (C + C') / 2;
%!   [I, J] = find(triu(ones(k), 1)); p = I + k * (J - 1);
%!   want = trace(C) - (sum(C(:)) - trace(C)) / (k - 1);
%!   [X, S, y, info] = ozmirel_fap(k, k + numel(p), k, numel(p), 0, eye(k), C, p, conv);
%!   assert(info.exit, 'optimal');
%!   assert(info.pobj, want, 1e-5 * (1 + abs(want)));
%!   assert(info.dobj, want, 1e-5 * (1 + abs(want)));
%! end
%! n = 7; k = 3; mE = 3; mI = 12;
%! C = (cos(0.7 * (1:n)' * (1:n) + 11) + cos(0.3 * ((1:n)' + (1:n)) + 22)) / 2;
%! [I, J] = find(triu(ones(n), 1)); p = I + n * (J - 1);
%! p = p(mod(11 * (0:numel(p) - 1), numel(p)) + 1); p = p(1:mE + mI);
%! nE = numel(p); m = n + nE;
%! pval = ozmirel_csdp_fap(C, k, p, mE);
%! [X, S, y, info] = ozmirel_fap(n, m, k, mE, mI, eye(n), C, p, conv);
%! assert(info.exit, 'optimal');
%! assert(info.pobj, -pval, 1e-5 * abs(pval));
%! assert(all(y(n + mE + 1:end) >= 0));

## accel = 0 is the plain iteration, iterate for iterate.
%!test
%! [n, E] = ozmirel_graphs('random', 12);
%! o = struct('mxitr', 60, 'record', 0);
%! [X1, S1, y1, Z1, i1] = ozmirel_thetaplus(n, rows(E) + 1, eye(n) / n, E, o);
%! o.accel = 0; o.accel_mem = 7;
%! [X2, S2, y2, Z2, i2] = ozmirel_thetaplus(n, rows(E) + 1, eye(n) / n, E, o);
%! assert(isequal(X1, X2) && isequal(S1, S2) && isequal(y1, y2) && isequal(Z1, Z2));
%! assert(isequal(i1, i2));

## The accelerated run prints its counts after the iteration lines.
%!test
%! [n, E] = ozmirel_graphs('cycle', 5);
%! o = conv; o.record = 1;
%! out = evalc('[X, S, y, info] = ozmirel_theta(n, rows(E) + 1, eye(n) / n, E, o);');
%! assert(! isempty(regexp(out, 'anderson: \d+ accepted, \d+ rejected, \d+ restarts\n$', 'once')));

## Range checks of the new fields.
%!error <option field 'accel' must be 0 or 1\.> [a, b, c, d] = ozmirel_theta(5, 6, eye(5), [1 2; 2 3; 3 4; 4 5; 1 5], struct('accel', 2))
%!error <option field 'accel' = 1 needs rho = 1\.> [a, b, c, d] = ozmirel_theta(5, 6, eye(5), [1 2; 2 3; 3 4; 4 5; 1 5], struct('accel', 1))
%!error <option field 'accel_mem' must be between 1 and 50\.> [a, b, c, d] = ozmirel_theta(5, 6, eye(5), [1 2; 2 3; 3 4; 4 5; 1 5], struct('accel', 1, 'rho', 1, 'accel_mem', 0))

## Regressions: starts from which the first steps only translate the state (a
## feasible X0 on a vertex-transitive graph, FAP with no pairs) or from far away
## (a random symmetric X0) once sent the extrapolation off to a point where
## X = 0 and the iteration crawled for the whole budget. Under the option sets
## each must end "optimal" at the known value: theta of the Kneser graph
## K(10,3) is C(9,2) = 36; FAP with C = -L/4 of the 6-cycle at k = 3 is -6
## (the cycle is bipartite: X = v v', v = +-1 alternating); theta of K(7,2) is 6.
%!test
%! S = nchoosek(1:10, 3); N = rows(S); A = false(N);
%! for i = 1:N
%!   A(i, :) = ! any(ismember(S, S(i, :)), 2)';
%! end
%! [v, res] = ozmirel.theta(A);
%! assert(res.exit, 'optimal');
%! assert(v, 36, 1e-5 * 36);
%! assert(res.bound >= 36);
%! L = 2 * eye(6) - circshift(eye(6), 1) - circshift(eye(6), -1);
%! [v, res] = ozmirel.fap(6, 3, [], [], -L / 4);
%! assert(res.exit, 'optimal');
%! assert(v, -6, 1e-5 * 6);
%! assert(res.bound <= -6 + 1e-9);
%!test
%! S = nchoosek(1:7, 2); N = rows(S); E = zeros(0, 2);
%! for i = 1:N
%!   for j = i + 1:N
%!     if ! any(ismember(S(i, :), S(j, :))), E(end + 1, :) = [i j]; end
%!   end
%! end
%! randn('state', 11);
%! for scale = [1, 1e4]
%!   R = randn(N); X0 = scale * (R + R') / 2;
%!   [X, S, y, info] = ozmirel_theta(N, rows(E) + 1, X0, E, ozmirel.options('theta'));
%!   assert(info.exit, 'optimal');
%!   assert(-info.pobj, 6, 1e-5 * 6);
%!   [X, S, y, Z, info] = ozmirel_thetaplus(N, rows(E) + 1, X0, E, ozmirel.options('thetaplus'));
%!   assert(info.exit, 'optimal');
%!   assert(-info.pobj, 6, 1e-5 * 6);
%! end
