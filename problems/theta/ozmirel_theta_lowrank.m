%OZMIREL_THETA_LOWRANK  Theta number of a large sparse graph from a low-rank factor.
%
%   [V, y, info] = ozmirel_theta_lowrank(n, E, opts)
%   [V, y, info, stable] = ozmirel_theta_lowrank(n, E, opts)
%
%   Solves theta(G) = max sum(X(:)) s.t. trace(X) = 1, X(u,v) = 0 on the
%   edges, X PSD, with X = V*V' and never an n-by-n matrix: an augmented
%   Lagrangian on the edge constraints V(u,:)*V(v,:)' = 0 over the sphere
%   norm(V, 'fro') = 1, an L-BFGS inner solver with an exact line search on
%   great circles, and rank escapes along the top eigenvector of J - A(y).
%   Memory: O(n r + |E|) doubles (plus the Lanczos basis, n*lanczos_steps).
%
%   n     number of vertices (at least 1)
%   E     k-by-2 edge list, 1-based, each edge once (either order), no loops
%   opts  struct (or []) with any of
%           tol            relative gap between value and bound, and relative
%                          infeasibility, at which the solve stops (1e-6)
%           rank           starting rank (0: automatic, 16)
%           max_rank       largest rank (0: the r with r(r+1)/2 <= |E|+2)
%           max_outer      multiplier updates (500)
%           max_inner      L-BFGS steps per update (2000)
%           lanczos_steps  largest Krylov space of an eigenvalue estimate (300)
%           certify        1: prove the bound by a sparse Cholesky factorisation
%                          (CHOLMOD) when its factor has at most max_fill
%                          entries (1); 0: the estimate only
%           max_fill       (5e7)
%           seed           of the random starts (1)
%           threads        threads of the sparse products (0: all cores)
%           verbose        1: a line per multiplier update (0)
%           newton         1: inner steps by truncated Newton-CG on the
%                          Riemannian Hessian (products O(|E| r)); 0: L-BFGS (0)
%           average        1: the mean multipliers of the near-feasible
%                          updates are a bound candidate too (0)
%           uniform_start  1: start from the single multiplier on every edge
%                          that minimises lambda_max(ones(n) - c*A) (0: y = 0)
%
%   V      n-by-r factor, norm(V, 'fro') = 1; sum(V)*sum(V)' approximates theta
%   y      multipliers of the edges: theta(G) <= lambda_max(ones(n) - A(y)),
%          A(y) symmetric with y(k) at E(k,:) and zero diagonal
%   info   struct with
%            value          norm(sum(V))^2, the value reached
%            bound          upper bound on theta(G) from y
%            bound_kind     'certified': proved (a factorisation of
%                           bound*I - ones(n) + A(y) with every rounding
%                           allowed for); 'estimate': the Lanczos estimate
%                           lambda + residual, not proved
%            bound_failure  for an estimate: a bound on the probability, over
%                           the random start, that lambda_max exceeds bound
%                           (Kuczynski-Wozniakowski; often 1, i.e. no claim)
%            bound_whp, whp_failure  a larger bound that fails with
%                           probability at most whp_failure (1e-9)
%            pinf           sqrt(2 sum_e (V_u V_v')^2) / norm(V'*V, 'fro')
%            gap            (bound - value) / max(1, value)
%            rank, outer, inner, matvecs, rank_escapes, sigma, factor_nnz
%            hess_products  Hessian products of the Newton-CG inner steps
%            exit           'optimal' (pinf and gap within tol; where the factor
%                           of t*I + A(y) is cheap, the gap is proved, not
%                           estimated, before the solve stops), 'stalled'
%                           (pinf within tol, but 20 bound checks in a row
%                           without progress), 'max_iter' or 'interrupted'
%   stable  a stable set rounded from V (greedy by the weights V*sum(V)',
%           then (1,2)-swaps), 1-based
%
%   Example (the 5-cycle: theta = sqrt(5)):
%     [V, y, info] = ozmirel_theta_lowrank(5, [1 2; 2 3; 3 4; 4 5; 5 1], struct());
%     [info.value, info.bound]     % 2.2361  2.2361
%
%   See also OZMIREL.THETA, OZMIREL_THETA.
