%OZMIREL_MAXCUT  SDP relaxation of max-cut on a weighted graph.
%
%   [X, S, y, info] = ozmirel_maxcut(X0, W, opts)
%
%   X0    n-by-n starting matrix (for instance eye(n))
%   W     n-by-n symmetric weighted adjacency matrix with a zero diagonal
%         (W(i,j) the weight of edge {i,j}, 0 where there is none; any sign)
%   opts  options struct (fields record, mxitr, mu, rmu, mu_min, mu_max, ftol,
%         rho, max_mu_itr, max_itr_stag_lev1..3, delta_mu_l, delta_mu_u, max_time,
%         bound, bound_tol, accel, accel_mem, proj, mu_settle, y0, S0, report_mu);
%         absent fields take their defaults
%
%   Solves  min <C, X>  s.t.  X(i,i) = 1 (i = 1..n),  X positive semidefinite,
%   with C = -L/4 and L = diag(sum(W, 2)) - W the weighted Laplacian. For a
%   sign vector x, <C, x x'> = -x'Lx/4 is minus the weight of the cut
%   {i : x(i) = 1}, so -info.pobj estimates an upper bound on the maximum cut.
%   S (PSD) and y are the dual variables:  diag(y) + S = C  up to info.dinf;
%   sum(y) = info.dobj.
%
%   info has the fields pobj, dobj, gap, pinf, dinf, itr and exit
%   ("optimal", "stagnated", "exceed max iteration", or one of the early
%   ends: "numerical failure" (a measure became NaN or Inf; the solve ended
%   at once), "interrupted" (Ctrl-C) or "time limit" (opts.max_time
%   seconds passed); the early ends return the current iterate).
%   With opts.bound = 1, info gets an eighth field, bound: a certified lower
%   bound on the relaxation's minimum, however the solve ended; -info.bound is
%   a certified upper bound on the maximum cut.
%
%   Newton phase (option fields; absent: first-order steps only):
%     newton        1: where first-order progress is slow (from iteration
%                   newton_start, default 50), augmented Lagrangian steps with
%                   y minimised by semismooth Newton-CG; info then gets the
%                   fields newton_outer, newton_steps, cg_steps, projections
%                   (first-order iterations) and dsyevd_equivalents (the
%                   solve's work in dsyevd(n)-equivalents of one thread)
%
%   Warm start (option fields; absent: y and S start at zero as always):
%     y0, S0     an earlier result's y (n entries) and S, as returned
%     report_mu  1: info.mu is the last mu, the option mu of a later start
%
%   Example (the 5-cycle: maximum cut 4, SDP bound 5/2 (1 + cos(pi/5))):
%     W = zeros(5); for i = 1:5, j = mod(i, 5) + 1; W(i, j) = 1; W(j, i) = 1; end
%     opts = struct('ftol', 1e-7, 'max_mu_itr', 10, 'mxitr', 5000);
%     [X, S, y, info] = ozmirel_maxcut(eye(5), W, opts);
%     -info.pobj             % 4.5225
%
%   See also OZMIREL_BIQ.

error('ozmirel_maxcut: the compiled plug-in is missing; build it with "make mex" and addpath build/mex.');
