% End-to-end tests of the certified bound (option field `bound`) on all four
% solvers: the eighth result field, the unchanged iterates, and the bound against
% references from outside the code (closed forms, brute force, csdp), for solves
% that converge (within 1e-5 relative) and for solves stopped early (never on
% the wrong side). Every family minimises; theta's value is -pobj, so -bound is
% an upper bound on theta(G).

%!shared conv
%! % converges on every instance here at ftol 1e-6 (the defaults never do)
%! conv = struct('ftol', 1e-6, 'max_mu_itr', 50, 'mxitr', 20000, 'rmu', 0.5, 'mu_min', 1e-4, ...
%!               'mu_max', 1e4, 'max_itr_stag_lev1', 1e5, 'max_itr_stag_lev2', 1e5, ...
%!               'max_itr_stag_lev3', 1e5, 'bound', 1);

%!function o = stopped(conv, mx)
%!  % mx >= 0: the converging set cut off after mx iterations; mx < 0: the defaults
%!  if mx < 0, o = struct('bound', 1); else, o = conv; o.mxitr = mx; end
%!endfunction

%!function [n, E] = paley(q)
%!  sq = unique(mod((1:q - 1) .^ 2, q));
%!  [u, v] = find(triu(ismember(mod((0:q - 1)' - (0:q - 1), q), sq), 1));
%!  n = q; E = [u, v];
%!endfunction

%!function [n, E] = kneser(N, k)
%!  S = nchoosek(1:N, k); n = rows(S); A = zeros(n);
%!  for i = 1:n, for j = i + 1:n, A(i, j) = isempty(intersect(S(i, :), S(j, :))); end, end
%!  [u, v] = find(A); E = [u, v];
%!endfunction

%!function v = tp_csdp(n, E)
%!  [p, d] = ozmirel_csdp_thetaplus(n, E); v = (p + d) / 2;
%!endfunction

%!function v = biq_csdp(C)
%!  [p, d] = ozmirel_csdp_biq(C); v = -(p + d) / 2;
%!endfunction

%!function v = fap_csdp(C, k, p, mE)
%!  [pv, dv] = ozmirel_csdp_fap(C, k, p, mE); v = -(pv + dv) / 2;
%!endfunction

%!function [C, p, mE] = fap_instance(n, k, s)
%!  % deterministic cost; 3n listed positions, a third of them equalities (none for k = 2)
%!  C = (cos(0.7 * (1:n)' * (1:n) + s) + cos(0.3 * ((1:n)' + (1:n)) + 2 * s)) / 2;
%!  [I, J] = find(triu(ones(n), 1)); p = I + n * (J - 1);
%!  rand('state', s); p = p(randperm(numel(p)));
%!  p = p(1:min(numel(p), 3 * n)); mE = floor(numel(p) / 3) * (k > 2);
%!endfunction

## The field: absent or 0 keeps the seven fields and every output bit for bit;
## 1 adds `bound` as the eighth and changes nothing else.
%!test
%! [n, E] = ozmirel_graphs('petersen'); m = rows(E) + 1;
%! Q = [-3 2 1; 2 -1 -2; 1 -2 2]; Cb = blkdiag(Q, 0);
%! [Cf, p, mE] = fap_instance(6, 3, 1);
%! runs = {@(o) nthargout(1:4, @ozmirel_theta, n, m, eye(n) / n, E, o), ...
%!         @(o) nthargout(1:5, @ozmirel_thetaplus, n, m, eye(n) / n, E, o), ...
%!         @(o) nthargout(1:5, @ozmirel_biq, eye(4), Cb, o), ...
%!         @(o) nthargout(1:4, @ozmirel_fap, 6, 6 + numel(p), 3, mE, numel(p) - mE, eye(6), Cf, p, o)};
%! f7 = {'pobj'; 'dobj'; 'gap'; 'pinf'; 'dinf'; 'itr'; 'exit'};
%! for r = 1:numel(runs)
%!   base = runs{r}(struct('mxitr', 40));
%!   zero = runs{r}(struct('mxitr', 40, 'bound', 0));
%!   with = runs{r}(struct('mxitr', 40, 'bound', 1));
%!   assert(fieldnames(base{end}), f7);
%!   assert(isequal(base, zero));
%!   assert(fieldnames(with{end}), [f7; {'bound'}]);
%!   assert(isequal(base(1:end - 1), with(1:end - 1)));
%!   assert(isequal(base{end}, rmfield(with{end}, 'bound')));
%!   assert(isreal(with{end}.bound) && isscalar(with{end}.bound));
%! end
%!error <option field 'bound' must be 0 or 1> [a, b, c, d] = ozmirel_theta(5, 6, eye(5), [1 2; 2 3; 3 4; 4 5; 1 5], struct('bound', 2))
%!error <option field 'bound' must be 0 or 1> [a, b, c, d, e] = ozmirel_biq(eye(2), eye(2), struct('bound', -1))

## Theta against closed forms: converged, -bound lies within 1e-5 above theta;
## stopped after 0, 1, 5 or 50 iterations, or run with the defaults (which never
## converge), -bound is still at least theta.
%!test
%! cases = {};
%! [n, E] = ozmirel_graphs('cycle', 5);  cases(end + 1, :) = {n, E, sqrt(5), 'C5'};
%! [n, E] = ozmirel_graphs('petersen');  cases(end + 1, :) = {n, E, 4, 'Petersen'};
%! [n, E] = ozmirel_graphs('cycle', 21); cases(end + 1, :) = {n, E, 21 * cos(pi / 21) / (1 + cos(pi / 21)), 'C21'};
%! [n, E] = paley(29);                   cases(end + 1, :) = {n, E, sqrt(29), 'Paley 29'};
%! [n, E] = kneser(7, 2);                cases(end + 1, :) = {n, E, 6, 'Kneser K(7,2)'};
%! for c = 1:rows(cases)
%!   [n, E, theta, why] = cases{c, :}; m = rows(E) + 1;
%!   [~, ~, ~, info] = ozmirel_theta(n, m, eye(n) / n, E, conv);
%!   assert(info.exit, 'optimal', why);
%!   assert(-info.bound >= theta, why);
%!   assert(-info.bound - theta <= 1e-5 * theta, why);
%!   for mx = [0 1 5 50 -1]
%!     [~, ~, ~, info] = ozmirel_theta(n, m, eye(n) / n, E, stopped(conv, mx));
%!     assert(-info.bound >= theta, '%s, mxitr %d: %.10g < %.10g', why, mx, -info.bound, theta);
%!   end
%! end

## Theta-plus against csdp (and C9, where it equals theta).
%!test
%! rand('state', 2); [u, v] = find(triu(rand(20) < 0.5, 1));
%! cases = {20, [u, v]};
%! [n, E] = ozmirel_graphs('cycle', 9); cases(end + 1, :) = {n, E};
%! for c = 1:rows(cases)
%!   [n, E] = cases{c, :}; m = rows(E) + 1;
%!   ref = tp_csdp(n, E);  % csdp prints 8 digits
%!   [~, ~, ~, ~, info] = ozmirel_thetaplus(n, m, eye(n) / n, E, conv);
%!   assert(info.exit, 'optimal');
%!   assert(-info.bound >= ref * (1 - 1e-7));
%!   assert(-info.bound - ref <= 1e-5 * ref);
%!   for mx = [0 1 5 50 -1]
%!     [~, ~, ~, ~, info] = ozmirel_thetaplus(n, m, eye(n) / n, E, stopped(conv, mx));
%!     assert(-info.bound >= ref * (1 - 1e-7), 'case %d, mxitr %d', c, mx);
%!   end
%! end

## BIQ: the bound lies below the brute-force binary minimum and below csdp's
## value of the relaxation, stopped or not; converged at ftol 1e-7 it is within
## 1e-5 of the latter (at 1e-6 its distance, about n times the dual residual,
## can just exceed that).
%!test
%! for s = 1:3
%!   k = [6 8 10](s); rand('state', 100 + s);
%!   Q = round(200 * (rand(k) - 0.5)); Q = triu(Q) + triu(Q, 1)';
%!   C = blkdiag(Q, 0); n = k + 1;
%!   bf = inf;
%!   for b = 0:2 ^ k - 1, x = bitget(b, 1:k)'; bf = min(bf, x' * Q * x); end
%!   ref = biq_csdp(C);
%!   o = conv; o.ftol = 1e-7;
%!   [~, ~, ~, ~, info] = ozmirel_biq(eye(n), C, o);
%!   assert(info.exit, 'optimal');
%!   assert(info.bound <= ref + 1e-7 * abs(ref));
%!   assert(ref - info.bound <= 1e-5 * abs(ref));
%!   for mx = [0 1 2 5 50 -1]
%!     [~, ~, ~, ~, info] = ozmirel_biq(eye(n), C, stopped(conv, mx));
%!     assert(info.bound <= bf && info.bound <= ref + 1e-7 * abs(ref), 'k %d, mxitr %d', k, mx);
%!   end
%! end

## FAP against csdp: mixed equalities and inequalities (k = 3, 4) and k = 2 with
## inequalities only; converged within 1e-5, stopped never above.
%!test
%! for c = {[8 4 2], [10 2 3], [12 3 5]}
%!   n = c{1}(1); k = c{1}(2); [C, p, mE] = fap_instance(n, k, c{1}(3)); mI = numel(p) - mE;
%!   ref = fap_csdp(C, k, p, mE);
%!   run = @(o) nthargout(4, @ozmirel_fap, n, n + numel(p), k, mE, mI, eye(n), C, p, o);
%!   info = run(conv);
%!   assert(info.exit, 'optimal');
%!   assert(info.bound <= ref + 1e-7 * abs(ref));
%!   assert(ref - info.bound <= 1e-5 * abs(ref));
%!   for mx = [0 1 5 50 -1]
%!     info = run(stopped(conv, mx));
%!     assert(info.bound <= ref + 1e-7 * abs(ref), 'n %d, mxitr %d', n, mx);
%!   end
%! end

## bound_tol: "optimal" waits until the certified bound has come within
## bound_tol of the objectives. A loose ftol alone stops with the bound far from
## theta; with bound_tol the same solve goes on until the bound is close.
%!test
%! cases = {'petersen', 10, 4; 'cycle', 21, 21 * cos(pi / 21) / (1 + cos(pi / 21))};
%! for c = 1:rows(cases)
%!   [n, E] = ozmirel_graphs(cases{c, 1}, cases{c, 2}); want = cases{c, 3};
%!   o = struct('ftol', 1e-4, 'max_mu_itr', 10, 'mxitr', 5000, 'bound', 1, 'max_itr_stag_lev1', 1e5, ...
%!              'max_itr_stag_lev2', 1e5, 'max_itr_stag_lev3', 1e5);
%!   [~, ~, ~, loose] = ozmirel_theta(n, rows(E) + 1, eye(n) / n, E, o);
%!   o.bound_tol = 1e-7;
%!   [~, ~, ~, tight] = ozmirel_theta(n, rows(E) + 1, eye(n) / n, E, o);
%!   assert(tight.exit, 'optimal');
%!   assert(tight.itr > loose.itr);
%!   assert(-tight.bound >= want);
%!   assert(-tight.bound - want <= 1e-7 * want + 10 * tight.gap * want);
%!   assert(-tight.bound - want < (-loose.bound - want) / 10);
%!   assert(tight.bound_met, true);
%!   assert(! isfield(loose, 'bound_met'));
%!   % a bound_tol below what rounding allows: "optimal" all the same, as many
%!   % iterations again as errmax took to reach ftol (at least 200), then it stops
%!   o.bound_tol = 1e-15;
%!   [~, ~, ~, unmet] = ozmirel_theta(n, rows(E) + 1, eye(n) / n, E, o);
%!   assert(unmet.exit, 'optimal');
%!   assert(unmet.bound_met, false);
%!   assert(unmet.itr <= loose.itr + max(loose.itr, 200) + 1);
%!   assert(-unmet.bound >= want);
%! end
%!error <bound_tol> [X, S, y, info] = ozmirel_theta(5, 6, eye(5) / 5, [1 2; 2 3; 3 4; 4 5; 1 5], struct('bound_tol', -1))
