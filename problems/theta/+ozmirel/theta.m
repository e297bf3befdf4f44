function [value, res] = theta(G, varargin)
%OZMIREL.THETA  Lovasz theta number of a graph, with a certified upper bound.
%
%   value = ozmirel.theta(G)
%   [value, res] = ozmirel.theta(G, opts)
%   [value, res] = ozmirel.theta(G, 'name', value, ...)
%
%   G     the graph: an adjacency matrix (dense, sparse or logical; symmetric
%         pattern, zero diagonal), an edge list (k-by-2, 1-based, either order,
%         repeats merged) or the name of a DIMACS file (.col, .clq: the graph
%         the file lists, as it is); see ozmirel.read_graph
%   opts  options: a struct or name/value pairs laid over
%         ozmirel.options('theta'); an unknown name is an error. Besides the
%         plug-in's fields (ftol, mxitr, ...): verbose (0, 1, 2), threads
%         (0 automatic, k BLAS threads), history (1: errors per iteration),
%         n (vertices of an edge list: keeps isolated vertices after the
%         largest one listed; 0, the default, takes that largest one) and
%         complement (1: theta of the complement of G, for any form of G),
%         start (an earlier res of ozmirel.theta for a graph on the same
%         vertices: the solve starts from its X, y, S and last mu; a re-solve
%         stops within a few iterations, a graph with other edges keeps X
%         and S and rebuilds y), mpi (P > 0: the same solve in the solver
%         program ozmirel_solve, under mpirun -np P when P > 1 or a hostfile
%         is given; README, "The solver program") and hostfile (mpirun's),
%         engine ('auto', the default: the low-rank engine for graphs past
%         dense memory, n > 12000, and for sparse ones, n > 8000 with at most
%         1% of the pairs as edges, unless start, mpi or hostfile is given;
%         'adm': the dense ADM iteration of ozmirel_theta; 'lowrank': the
%         factored iteration of ozmirel_theta_lowrank, X = V*V' with V n-by-r,
%         O(n r + |E|) memory, tolerance ftol, threads its thread count)
%
%   value  approximates theta(G): minus the primal objective of ozmirel_theta.
%          It is not certified and may lie on either side of theta(G): at
%          exit "optimal" within about ftol (relative), so it may exceed
%          res.bound by that much; at any other exit it may be far off and
%          the warning ozmirel:notConverged says so (value and the bound it
%          then has). res.bound and numel(res.stable) are the certified numbers.
%   res    struct with
%            bound    certified upper bound on theta(G), whatever way the
%                     solve ended: -info.bound of ozmirel_theta (option bound = 1)
%            stable   vertices of a stable set rounded from X, so that
%                     numel(res.stable) <= alpha(G) <= theta(G) <= res.bound:
%                     greedy passes improved by (1,2)-swaps and 1-swaps
%                     (ozmirel.stable_set, ozmirel.stable_swaps)
%            mu       the last penalty parameter, for a later 'start'
%            X, S, y  primal matrix, dual slack, multipliers (ozmirel_theta)
%            pobj, dobj, gap, pinf, dinf, itr, exit  the plug-in's result
%            n, edges number of vertices and edges of the graph solved (with
%                     complement = 1 the complement's)
%            time     wall seconds of the solve;  threads  BLAS threads used
%            work     where the work went: projections (first-order
%                     iterations), cg_steps (the Newton phase's) and dsyevd
%                     (the solve in dsyevd(n)-equivalents of one thread, by
%                     the core's cost model), comparable across solves
%            opts     the options the call ran with
%            history  with history = 1: itr, mu, pobj, dobj, gap, pinf, dinf
%                     per iteration (columns)
%            engine   'adm' or 'lowrank' (when the engine field applies)
%            bound_kind  'certified' (always for 'adm'); with 'lowrank' the
%                     bound is 'certified' when a sparse Cholesky factorisation
%                     proved it, else 'estimate' (a Lanczos estimate, not proved;
%                     bound_failure bounds its failure probability, bound_whp is
%                     a larger bound failing with probability <= whp_failure)
%          With engine 'lowrank' res holds instead of X, S, y of ozmirel_theta:
%            V (n-by-r, X = V*V'), y (edge multipliers: theta <=
%            lambda_max(ones(n) - A(y))), X only for n <= 2000, rank, outer,
%            inner, matvecs and the other fields of ozmirel_theta_lowrank's
%            info; itr = outer, pobj = -value, dinf = 0; stable from V
%
%   Clique numbers: theta of the complement bounds the clique number omega
%   of G and the chromatic number from either side,
%   omega(G) <= theta(complement of G) <= chi(G); with complement = 1,
%   res.stable is a stable set of the complement, that is a clique of G:
%     [value, res] = ozmirel.theta('graph.clq', 'complement', 1);
%     % numel(res.stable) <= omega(G) <= value (about) <= res.bound
%
%   Example (the Petersen graph: theta = 4 = alpha):
%     A = [0 1 0 0 1 1 0 0 0 0; 1 0 1 0 0 0 1 0 0 0; 0 1 0 1 0 0 0 1 0 0;
%          0 0 1 0 1 0 0 0 1 0; 1 0 0 1 0 0 0 0 0 1; 1 0 0 0 0 0 0 1 1 0;
%          0 1 0 0 0 0 0 0 1 1; 0 0 1 0 0 1 0 0 0 1; 0 0 0 1 0 1 1 0 0 0;
%          0 0 0 0 1 0 1 1 0 0];
%     [value, res] = ozmirel.theta(A);
%     [numel(res.stable), value, res.bound]      % 4  4.0000  4.0000
%
%   See also OZMIREL.THETAPLUS, OZMIREL.OPTIONS, OZMIREL.READ_GRAPH, OZMIREL_THETA,
%   OZMIREL_THETA_LOWRANK.

  [value, res] = ozmirel.solve_graph('theta', 'ozmirel.theta', G, varargin);
end
