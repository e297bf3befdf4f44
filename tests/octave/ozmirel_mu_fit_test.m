% End-to-end tests of option mu_fit (mu set once to |S|_F / |X|_F of the
% iterate): on a dense graph it moves mu and the value stays csdp's; absent
% or 0 it is the plain iteration; where the Newton phase may run it changes
% nothing.

## A dense G(80, 0.5): the fit moves mu (its line at record 1) and the solve
## still reaches csdp's value and a valid bound.
%!test
%! n = 80; rand('seed', 21); A = triu(rand(n) < 0.5, 1); [u, v] = find(A); E = [u, v];
%! m = rows(E) + 1;
%! pval = ozmirel_csdp_theta(n, E);
%! o = ozmirel.options('theta'); o.report_mu = 1; o.bound = 1;
%! assert(o.mu_fit > 0);
%! o.record = 1;
%! out = evalc('[X, S, y, info] = ozmirel_theta(n, m, eye(n) / n, E, o);');
%! assert(! isempty(regexp(out, 'mu_fit: mu \S+ from iteration \d+', 'once')));
%! assert(info.exit, 'optimal');
%! assert(-info.pobj, pval, 1e-5 * pval);
%! assert(-info.bound >= pval - 1e-7 * pval);
%! o.mu_fit = 0; o.record = 0;
%! [~, ~, ~, plain] = ozmirel_theta(n, m, eye(n) / n, E, o);
%! assert(plain.mu != info.mu);
%! assert(-plain.pobj, pval, 1e-5 * pval);

## Absent and 0 are the same iteration; so is any mu_fit where the Newton
## phase may run (a sparse graph under newton 1), and a mu_fit beyond the
## last iteration.
%!test
%! n = 60; rand('seed', 5); A = triu(rand(n) < 0.5, 1); [u, v] = find(A); dense = [u, v];
%! A = triu(rand(n) < 0.08, 1); [u, v] = find(A); sparse = [u, v];
%! base = ozmirel.options('theta'); base = rmfield(base, 'mu_fit');
%! cases = {dense, 0, 0; dense, 0, 1e6; sparse, 1, 20};
%! for c = 1:rows(cases)
%!   [E, newton, fit] = cases{c, :};
%!   o = base; o.newton = newton;
%!   [X0, S0, y0, i0] = ozmirel_theta(n, rows(E) + 1, eye(n) / n, E, o);
%!   o.mu_fit = fit;
%!   [X1, S1, y1, i1] = ozmirel_theta(n, rows(E) + 1, eye(n) / n, E, o);
%!   assert(isequal(X0, X1) && isequal(S0, S1) && isequal(y0, y1) && i0.itr == i1.itr);
%! end

%!error <option field 'mu_fit' must be a finite number at least 0> [a, b, c, d] = ozmirel_theta(5, 6, eye(5), [1 2; 2 3; 3 4; 4 5; 1 5], struct('mu_fit', -1))
