function [value, res] = theta(G, varargin)
%OZMIREL.THETA  Lovasz theta number of a graph, with a certified upper bound.
%
%   value = ozmirel.theta(G)
%   [value, res] = ozmirel.theta(G, opts)
%   [value, res] = ozmirel.theta(G, 'name', value, ...)
%
%   G     the graph: an adjacency matrix (dense, sparse or logical; symmetric
%         pattern, zero diagonal), an edge list (k-by-2, 1-based, either order,
%         repeats merged) or the name of a DIMACS file (.col, .clq); see
%         ozmirel.read_graph
%   opts  options: a struct or name/value pairs laid over
%         ozmirel.options('theta'); an unknown name is an error. Besides the
%         plug-in's fields (ftol, mxitr, ...): verbose (0, 1, 2), threads
%         (0 automatic, k BLAS threads), history (1: errors per iteration),
%         start (an earlier res of ozmirel.theta for a graph on the same
%         vertices: the solve starts from its X, y, S and last mu; a re-solve
%         stops within a few iterations, a graph with other edges keeps X
%         and S and rebuilds y)
%
%   value  approximates theta(G): minus the primal objective of ozmirel_theta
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
%            n, edges number of vertices and edges read from G
%            time     wall seconds of the solve;  threads  BLAS threads used
%            opts     the options the call ran with
%            history  with history = 1: itr, mu, pobj, dobj, gap, pinf, dinf
%                     per iteration (columns)
%
%   Example (the Petersen graph: theta = 4 = alpha):
%     A = [0 1 0 0 1 1 0 0 0 0; 1 0 1 0 0 0 1 0 0 0; 0 1 0 1 0 0 0 1 0 0;
%          0 0 1 0 1 0 0 0 1 0; 1 0 0 1 0 0 0 0 0 1; 1 0 0 0 0 0 0 1 1 0;
%          0 1 0 0 0 0 0 0 1 1; 0 0 1 0 0 1 0 0 0 1; 0 0 0 1 0 1 1 0 0 0;
%          0 0 0 0 1 0 1 1 0 0];
%     [value, res] = ozmirel.theta(A);
%     [numel(res.stable), value, res.bound]      % 4  4.0000  4.0000
%
%   See also OZMIREL.THETAPLUS, OZMIREL.OPTIONS, OZMIREL.READ_GRAPH, OZMIREL_THETA.

  [value, res] = ozmirel.solve_graph('theta', 'ozmirel.theta', G, varargin);
end
