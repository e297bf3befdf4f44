%OZMIREL_THETAPLUS  Theta-plus number of a graph by an alternating-direction method.
%
%   [X, S, y, Z, info] = ozmirel_thetaplus(n, m, X0, E, opts)
%
%   n     number of vertices
%   m     number of edges plus one
%   X0    n-by-n starting matrix (for instance eye(n)/n)
%   E     (m-1)-by-2 edge list, 1-based vertex numbers, one edge per row,
%         each edge once (a repeated one, in either order, is an error)
%         (a row with the larger vertex first names the same edge; any
%         empty array when m = 1)
%   opts  options struct (fields record, mxitr, mu, rmu, mu_min, mu_max, ftol,
%         rho, max_mu_itr, max_itr_stag_lev1..3, delta_mu_l, delta_mu_u, max_time,
%         bound, y0, S0, Z0, report_mu);
%         absent fields take their defaults
%
%   Solves  max sum(X(:))  s.t.  trace(X) = 1, X(u,v) = 0 for every edge,
%   X positive semidefinite and X >= 0 entrywise, as  min <-J, X>.  The
%   theta-plus number is -info.pobj (or -info.dobj).  S (PSD), Z (entrywise
%   nonnegative) and y are the dual variables of the posed problem:
%   sum_k y(k) (e_u e_v' + e_v e_u') + y(m) I + S + Z = -J up to info.dinf.
%
%   info has the fields pobj, dobj, gap, pinf, dinf, itr and exit
%   ("optimal", "stagnated", "exceed max iteration", or one of the early
%   ends: "numerical failure" (a measure became NaN or Inf; the solve ended
%   at once), "interrupted" (Ctrl-C) or "time limit" (opts.max_time
%   seconds passed); the early ends return the current iterate).
%   With opts.bound = 1, info gets an eighth field, bound: a certified lower
%   bound on the minimum, so -info.bound >= theta-plus(G) however the solve ended.
%
%   Warm start (option fields; absent: y, S and Z start at zero, as always):
%            y0         the starting y (a vector, as returned)
%            S0         n-by-n: the starting S, as returned
%            Z0         n-by-n: the starting Z, likewise
%            report_mu  1: info gets a field mu, the last mu of the solve
%   The starting X is X0 and the starting mu the option mu. All are taken in
%   the units this solver returns them, so an earlier result is passed back
%   as it is; a re-solve of the same problem then stops within a few
%   iterations, a slightly changed one (a cost entry, a fixed variable)
%   converges in fewer than from the standard start (E, C, opts and the
%   sizes as in the example below):
%     opts.report_mu = 1;
%     [X, S, y, Z, info] = ozmirel_thetaplus(5, 6, eye(5)/5, E, opts);
%     opts.y0 = y; opts.S0 = S; opts.Z0 = Z; opts.mu = info.mu;
%     [X, S, y, Z, info] = ozmirel_thetaplus(5, 6, X, E, opts);   % from the result
%
%   Example (the 5-cycle, theta-plus = sqrt(5)):
%     E = [1 2; 2 3; 3 4; 4 5; 1 5];
%     opts = struct('ftol', 1e-7, 'max_mu_itr', 10, 'mxitr', 2000);
%     [X, S, y, Z, info] = ozmirel_thetaplus(5, 6, eye(5)/5, E, opts);
%     -info.pobj
%
%   See also OZMIREL_THETA.

error('ozmirel_thetaplus: the compiled plug-in is missing; build it with "make mex" and addpath build/mex.');
