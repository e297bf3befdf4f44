%OZMIREL_MAXCUT_LOWRANK  Max-cut relaxation on a low-rank factor, with a bound.
%
%   [V, y, info] = ozmirel_maxcut_lowrank(W, opts)
%   [V, y, info, cut] = ozmirel_maxcut_lowrank(W, opts)
%
%   Solves  min <C, X>  s.t.  X(i,i) = 1, X PSD,  C = -L/4 (L the weighted
%   Laplacian of W)  as X = V*V' with V n-by-r and unit rows; r starts small and
%   grows only along directions of negative curvature of the dual slack. No
%   n-by-n matrix is formed (except with opts.bound = 'dense').
%
%   W     sparse, real, symmetric, zero diagonal: W(i,j) the weight of edge {i,j}
%         (any sign)
%   opts  struct; every field optional:
%           tol            relative gap (pobj - bound)/max(|pobj|,|bound|,1) at
%                          which the solve stops (1e-6)
%           rank, max_rank starting rank (0: 16) and cap (0: ceil(sqrt(2n)) + 1)
%           max_itr        trust-region iterations in all (20000, a safeguard)
%           mix_passes     mixing-method passes before the trust region (10)
%           bound          'auto' (n <= 2000: 'dense'; above: 'sparse'),
%                          'sparse' (a CHOLMOD Cholesky factor of S - tI where
%                          it has at most fill_max nonzeros and costs at most
%                          1000*fill_max flops, else a Lanczos estimate),
%                          'dense' (LAPACK dpotrf: n*n memory) or 'estimate'
%                          (Lanczos only)
%           fill_max       2e8;  failure_prob  wanted for an estimate (1e-3)
%           lanczos_steps  Krylov dimension of the curvature check (300)
%           hyperplanes    random hyperplanes of the rounding (32; 4 outputs)
%           tabu_moves     moves of the tabu search that follows them
%                          (default 10*n + 10000; 0: none)
%           seed (1), threads (0: the cores not busy with other work, read
%                          from /proc/loadavg; the iterates do not depend on it),
%           verbose (0), V0 (n-by-k start)
%
%   V     n-by-r factor (unit rows);  y  n-by-1 multipliers y_i = (C*V*V')(i,i)
%   info  pobj (<C, V*V'>), bound (<= the relaxation's minimum), gap, itr, exit
%         ('optimal' when gap <= tol; 'max_itr', 'stagnated', 'interrupted'),
%         rank, bound_kind ('certified': proved by a Cholesky factorisation
%         of C - Diag(y) - tI with an allowance for its rounding; 'estimate':
%         a Lanczos estimate that holds with probability at least
%         1 - bound_failure_prob), lambda_min (estimate of the slack's smallest
%         eigenvalue), cg, mix, escapes, checks, factor_nnz, cutval, threads,
%         seconds_solve, seconds_bound, seconds_round
%   cut   n-by-1 +1/-1: the best of opts.hyperplanes Goemans-Williamson cuts
%         sign(V*g), each improved by single-vertex moves, then by two tabu
%         searches (a moved vertex waits 10 + n/100, or 10 + n/10, moves, at
%         most 1000, before it moves again); info.cutval its weight
%
%   The maximum cut lies between info.cutval and -info.bound.
%
%   Example (the 5-cycle: SDP bound 5/2 (1 + cos(pi/5)) = 4.5225, max cut 4):
%     W = sparse([1 2 3 4 5], [2 3 4 5 1], 1, 5, 5);  W = W + W';
%     [V, y, info, cut] = ozmirel_maxcut_lowrank(W, struct());
%     [-info.pobj, -info.bound, info.cutval]
%
%   See also OZMIREL.MAXCUT, OZMIREL_MAXCUT.
error('ozmirel_maxcut_lowrank: the compiled plug-in is missing; build it with make mex.');
