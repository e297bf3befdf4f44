%OZMIREL_FAP  SDP relaxation of a frequency assignment problem by an
%   alternating-direction method.
%
%   [X, S, y, info] = ozmirel_fap(n, m, k, mE, mI, X0, C, pairs, opts)
%
%   n      order of X and C
%   m      number of constraint rows, n + mE + mI
%   k      number of classes (frequencies), at least 2
%   mE     number of equality positions
%   mI     number of inequality positions
%   X0     n-by-n starting matrix (for instance eye(n)); its upper triangle is used
%   C      n-by-n symmetric cost matrix
%   pairs  mE + mI one-based linear indices (i + n*(j-1), i < j) of positions
%          strictly above the diagonal, no position twice: the first mE are
%          the equality positions, the last mI the inequality positions
%   opts   options struct (fields record, mxitr, mu, rmu, mu_min, mu_max, ftol,
%          rho, max_mu_itr, max_itr_stag_lev1..3, delta_mu_l, delta_mu_u, max_time,
%          bound, y0, S0, report_mu);
%          absent fields take their defaults
%
%   Solves  min <C, X>  s.t.  X(i,i) = 1,  X(p) = -1/(k-1) on the equality
%   positions,  X(p) >= -1/(k-1) on the inequality positions,  X PSD.
%   y(1:n) are the multipliers of the diagonal rows and y(n+t) that of the
%   row X(pairs(t)) = -1/(k-1) (resp. >=; then y(n+t) >= 0), so that
%   diag(y(1:n)) + sum_t y(n+t) (E_p + E_p')/2 + S = C up to info.dinf,
%   with info.dobj = sum(y(1:n)) - sum(y(n+1:m))/(k-1).
%
%   info has the fields pobj, dobj, gap, pinf, dinf, itr and exit
%   ("optimal", "stagnated", "exceed max iteration", or one of the early
%   ends: "numerical failure" (a measure became NaN or Inf; the solve ended
%   at once), "interrupted" (Ctrl-C) or "time limit" (opts.max_time
%   seconds passed); the early ends return the current iterate).
%   With opts.bound = 1, info gets an eighth field, bound: a certified lower
%   bound on the relaxation's minimum, however the solve ended.
%
%   Warm start (option fields; absent: y, S start at zero as always):
%     y0, S0      an earlier result's y (m entries) and S as returned (no Z0 here)
%     report_mu   1: info.mu is the last mu, the option mu of a later start
%   With X as X0 a re-solve then stops in a few iterations (opts, sizes
%   and data as in the example below, here in o):
%     o.report_mu = 1;  [X, S, y, info] = ozmirel_fap(n, m, k, mE, mI, eye(n), C, p, o);
%     o.y0 = y;  o.S0 = S;  o.mu = info.mu;
%     [X, S, y, info] = ozmirel_fap(n, m, k, mE, mI, X, C, p, o);
%
%   Example (5 vertices, 3 classes; vertices 1 and 2 must differ):
%     n = 5; k = 3; C = rand(n); C = C + C';
%     [I, J] = find(triu(ones(n), 1)); p = I + n * (J - 1);   % p(1) is (1,2)
%     opts = struct('ftol', 1e-7, 'max_mu_itr', 10, 'mxitr', 5000, ...
%                   'rmu', 0.5, 'mu_min', 1e-4, 'mu_max', 1e4);
%     [X, S, y, info] = ozmirel_fap(n, n + numel(p), k, 1, numel(p) - 1, ...
%                                   eye(n), C, p, opts);
%     info.pobj
%
%   See also OZMIREL_THETA.

error('ozmirel_fap: the compiled plug-in is missing; build it with "make mex" and addpath build/mex.');
