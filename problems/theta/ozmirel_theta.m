%OZMIREL_THETA  Theta number of a graph by an alternating-direction method.
%
%   [X, S, y, info] = ozmirel_theta(n, m, X0, E, opts)
%
%   n     number of vertices
%   m     number of edges plus one
%   X0    n-by-n starting matrix (for instance eye(n)/n)
%   E     (m-1)-by-2 edge list, 1-based vertex numbers, one edge per row
%   opts  options struct (fields record, mxitr, mu, rmu, mu_min, mu_max, ftol,
%         rho, max_mu_itr, max_itr_stag_lev1..3, delta_mu_l, delta_mu_u, bound);
%         absent fields take their defaults
%
%   Solves  max sum(X(:))  s.t.  trace(X) = 1, X(u,v) = 0 for every edge,
%   X positive semidefinite, as  min <-J, X>.  The theta number is -info.pobj
%   (or -info.dobj).  S and y are the dual slack matrix and multipliers:
%   sum_k y(k) (e_u e_v' + e_v e_u') + y(m) I + S = -J up to info.dinf.
%
%   info has the fields pobj, dobj, gap, pinf, dinf, itr and exit
%   ("optimal", "stagnated" or "exceed max iteration").
%   With opts.bound = 1, info gets an eighth field, bound: a certified lower
%   bound on min <-J, X>, so -info.bound >= theta(G) however the solve ended.
%
%   Example (the 5-cycle, theta = sqrt(5)):
%     E = [1 2; 2 3; 3 4; 4 5; 1 5];
%     opts = struct('ftol', 1e-7, 'max_mu_itr', 10, 'mxitr', 2000);
%     [X, S, y, info] = ozmirel_theta(5, 6, eye(5)/5, E, opts);
%     -info.pobj
%
%   See also OZMIREL_THETAPLUS.

error('ozmirel_theta: the compiled plug-in is missing; build it with "make mex" and addpath build/mex.');
