%OZMIREL_BIQ  Nonnegative SDP relaxation of a binary quadratic problem.
%
%   [X, S, y, Z, info] = ozmirel_biq(X0, C, opts)
%
%   X0    n-by-n starting matrix (for instance eye(n))
%   C     n-by-n symmetric cost matrix of the lifted problem
%   opts  options struct (fields record, mxitr, mu, rmu, mu_min, mu_max, ftol,
%         rho, max_mu_itr, max_itr_stag_lev1..3, delta_mu_l, delta_mu_u, max_time,
%         bound, y0, S0, Z0, report_mu);
%         absent fields take their defaults
%
%   Solves  min <C, X>  s.t.  X(i,i) = X(i,n) for i < n, X(n,n) = 1,
%   X positive semidefinite and X >= 0 entrywise; a feasible X is
%   [Y, x; x', 1] with diag(Y) = x.  S (PSD), Z (entrywise nonnegative) and y
%   are the dual variables:  sum_i y(i) B_i + S + Z = C  up to info.dinf, with
%   B_i = E_ii - (E_in + E_ni)/2 for i < n and B_n = E_nn;  y(n) = info.dobj.
%   The start point is numbered 1, so at most mxitr - 1 iterations run.
%
%   Lifting  min x'Qx  over  x in {0,1}^k:  with X = [x; 1][x; 1]', x'Qx = <Q, Y>,
%   so C = [Q, zeros(k, 1); zeros(1, k + 1)] gives a lower bound.
%
%   info has the fields pobj, dobj, gap, pinf, dinf, itr and exit
%   ("optimal", "stagnated", "exceed max iteration", or one of the early
%   ends: "numerical failure" (a measure became NaN or Inf; the solve ended
%   at once), "interrupted" (Ctrl-C) or "time limit" (opts.max_time
%   seconds passed); the early ends return the current iterate).
%   With opts.bound = 1, info gets an eighth field, bound: a certified lower
%   bound on the relaxation's minimum (and so on the binary one), however the
%   solve ended.
%
%   Warm start (option fields; absent: y, S, Z start at zero as always):
%     y0, S0, Z0  an earlier result's y (n entries), S, Z as returned
%     report_mu   1: info.mu is the last mu, the option mu of a later start
%   With X as X0 a re-solve then stops in a few iterations (opts, sizes
%   and data as in the example below, here in o):
%     o.report_mu = 1;  [X, S, y, Z, info] = ozmirel_biq(eye(3), C, o);
%     o.y0 = y;  o.S0 = S; o.Z0 = Z;  o.mu = info.mu;
%     [X, S, y, Z, info] = ozmirel_biq(X, C, o);
%
%   Example:
%     Q = [-1 2; 2 -1];  C = blkdiag(Q, 0);
%     opts = struct('ftol', 1e-7, 'max_mu_itr', 10, 'mxitr', 5000);
%     [X, S, y, Z, info] = ozmirel_biq(eye(3), C, opts);
%     info.pobj              % a lower bound on min x'Qx = -1
%
%   See also OZMIREL_THETAPLUS.

error('ozmirel_biq: the compiled plug-in is missing; build it with "make mex" and addpath build/mex.');
