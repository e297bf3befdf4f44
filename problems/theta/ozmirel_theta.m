%OZMIREL_THETA  Theta number of a graph by an alternating-direction method.
%
%   [X, S, y, info] = ozmirel_theta(n, m, X0, E, opts)
%
%   n     number of vertices
%   m     number of edges plus one
%   X0    n-by-n starting matrix (for instance eye(n)/n)
%   E     (m-1)-by-2 edge list, 1-based vertex numbers, one edge per row,
%         each edge once (a repeated one, in either order, is an error)
%   opts  options struct (fields record, mxitr, mu, rmu, mu_min, mu_max, ftol,
%         rho, max_mu_itr, max_itr_stag_lev1..3, delta_mu_l, delta_mu_u, max_time,
%         bound, y0, S0, report_mu);
%         absent fields take their defaults
%
%   Solves  max sum(X(:))  s.t.  trace(X) = 1, X(u,v) = 0 for every edge,
%   X positive semidefinite, as  min <-J, X>.  The theta number is -info.pobj
%   (or -info.dobj).  S and y are the dual slack matrix and multipliers:
%   sum_k y(k) (e_u e_v' + e_v e_u') + y(m) I + S = -J up to info.dinf.
%
%   info has the fields pobj, dobj, gap, pinf, dinf, itr and exit
%   ("optimal", "stagnated", "exceed max iteration", or one of the early
%   ends: "numerical failure" (a measure became NaN or Inf; the solve ended
%   at once), "interrupted" (Ctrl-C) or "time limit" (opts.max_time
%   seconds passed); the early ends return the current iterate).
%   With opts.bound = 1, info gets an eighth field, bound: a certified lower
%   bound on min <-J, X>, so -info.bound >= theta(G) however the solve ended.
%
%   Newton phase (option fields; absent: first-order steps only):
%     newton        1: where first-order progress is slow (from iteration
%                   newton_start, default 50), augmented Lagrangian steps with
%                   y minimised by semismooth Newton-CG; info then gets the
%                   fields newton_outer, newton_steps, cg_steps, projections
%                   (first-order iterations) and dsyevd_equivalents (the
%                   solve's work in dsyevd(n)-equivalents of one thread)
%     mu_fit        k > 0: from iteration k, once errmax <= 0.1, mu is set
%                   once to norm(S, 'fro') / norm(X, 'fro') of the iterate
%                   (in the solver's units) where that is off by more than
%                   a factor 2; not where the Newton phase may run
%
%   Warm start (option fields; absent: y, S start at zero as always):
%     y0, S0      an earlier result's y (m entries) and S as returned (no Z0 here)
%     report_mu   1: info.mu is the last mu, the option mu of a later start
%   With X as X0 a re-solve then stops in a few iterations (opts, sizes
%   and data as in the example below, here in o):
%     o.report_mu = 1;  [X, S, y, info] = ozmirel_theta(5, 6, eye(5)/5, E, o);
%     o.y0 = y;  o.S0 = S;  o.mu = info.mu;
%     [X, S, y, info] = ozmirel_theta(5, 6, X, E, o);
%
%   Example (the 5-cycle, theta = sqrt(5)):
%     E = [1 2; 2 3; 3 4; 4 5; 1 5];
%     opts = struct('ftol', 1e-7, 'max_mu_itr', 10, 'mxitr', 2000);
%     [X, S, y, info] = ozmirel_theta(5, 6, eye(5)/5, E, opts);
%     -info.pobj
%
%   See also OZMIREL_THETAPLUS.

error('ozmirel_theta: the compiled plug-in is missing; build it with "make mex" and addpath build/mex.');
