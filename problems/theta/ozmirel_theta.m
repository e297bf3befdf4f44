%OZMIREL_THETA  Theta number of a graph by an alternating-direction method.
%
%   [X, S, y, info] = ozmirel_theta(n, m, X0, E, opts)
%
%   n     number of vertices
%   m     number of edges plus one
%   X0    n-by-n starting matrix (for instance eye(n)/n)
%   E     (m-1)-by-2 edge list, 1-based vertex numbers, one edge per row,
%         each edge once (a repeated one, in either order, is an error)
%   opts  options struct with the fields below and y0, S0 (warm start,
%         below); an absent field takes its default, a field of any other
%         name is ignored:
%     field              default  allowed      meaning
%     record             0        any          print level: > 0 a line per iteration, > 9 the header line(s) too
%     mxitr              100      any          iteration limit (<= 0: no iteration runs)
%     min_mu_itr         -        any          accepted, no effect
%     max_mu_itr         0        any          mu moves once a direction has been asked for more often than this
%     mu                 1        > 0          initial penalty parameter
%     rmu                0.1      > 0          a decrease multiplies mu by rmu, an increase divides (1 keeps mu)
%     mu_min             1        > 0          floor of mu after a decrease (at most mu_max)
%     mu_max             100      > 0          ceiling of mu after an increase
%     ftol               0.0001   any          stop when max(gap, pinf, dinf) <= ftol (< 0: never optimal)
%     rho                1.6      (0, 2)       over-relaxation of the primal step
%     max_itr_stag_lev1  10       >= 0         stagnation count of the first level (errmax within 10 ftol)
%     max_itr_stag_lev2  100      >= 0         stagnation count of the second level (100 ftol)
%     max_itr_stag_lev3  1000     >= 0         stagnation count of the third level (1000 ftol)
%     delta_mu_l         1        any          pinf/dinf at or below this drives mu down
%     delta_mu_u         1        any          pinf/dinf above this drives mu up
%     mu_settle          1        >= 1         each turn of mu multiplies the patience max_mu_itr + 1 by this
%     max_time           Inf      >= 0 or Inf  wall seconds of the iteration, then exit "time limit" (Inf: none)
%     progress           0        >= 0         seconds between two labelled progress lines (0: none)
%     bound              0        0 or 1       1: info.bound, a certified lower bound on the optimal pobj
%     bound_tol          0        >= 0         > 0: "optimal" also needs that bound within bound_tol (relative)
%     mu_rule            0        0 or 1       0: the rule above; 1: smoothed log balance of pinf/dinf
%     mu_target          1        > 0          rule 1: the pinf/dinf aimed at
%     mu_band            10       >= 1         rule 1: mu stays while within this factor of mu_target
%     mu_wait            50       >= 0         rule 1: iterations between two moves of mu, at least
%     mu_smooth          0.05     (0, 1]       rule 1: weight of the newest log(pinf/dinf) in its average
%     proj               0        0 to 4       route: 0 windowed dsyevx, 1 dsyevd, 2 automatic, 3 block, 4 partial
%     accel              0        0 or 1       1: safeguarded Anderson acceleration (needs rho = 1)
%     accel_mem          5        1 to 50      past steps the acceleration keeps
%     report_mu          0        0 or 1       1: info.mu, the last mu, to start a later solve from
%     newton             0        0 or 1       1: semismooth Newton phase where first-order progress is slow
%     newton_start       50       >= 0         first iteration at which the Newton phase may start
%     mu_fit             0        >= 0         k > 0: from iteration k, once, mu = |S|_F / |X|_F where off by over 2
%     start_scale        0        0 or 1       1: X0 first scaled to fit A(X0) to b on the rows with b nonzero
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
