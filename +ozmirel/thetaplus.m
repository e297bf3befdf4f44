function [value, res] = thetaplus(G, varargin)
%OZMIREL.THETAPLUS  Theta-plus number of a graph (theta with X >= 0), with a certified upper bound.
%
%   value = ozmirel.thetaplus(G)
%   [value, res] = ozmirel.thetaplus(G, opts)
%   [value, res] = ozmirel.thetaplus(G, 'name', value, ...)
%
%   G and opts as in ozmirel.theta (options laid over
%   ozmirel.options('thetaplus')).
%
%   value  approximates the theta-plus number: minus the primal objective of
%          ozmirel_thetaplus; not certified, as in ozmirel.theta (the
%          warning ozmirel:notConverged at an exit other than "optimal")
%   res    as in ozmirel.theta, with Z (the multiplier of X >= 0) besides X,
%          S and y; res.bound is a certified upper bound on theta-plus and
%          numel(res.stable) <= alpha(G) <= theta-plus(G) <= res.bound;
%          with complement = 1 it is theta-plus of the complement, a bound
%          on the clique number of G at least as tight as theta's:
%          omega(G) <= theta-plus(complement) <= theta(complement)
%
%   Example (the 5-cycle: theta-plus = sqrt(5)):
%     [value, res] = ozmirel.thetaplus([1 2; 2 3; 3 4; 4 5; 5 1]);
%     [value, res.bound]          % 2.2361  2.2361
%
%   See also OZMIREL.THETA, OZMIREL.OPTIONS, OZMIREL_THETAPLUS.

  [value, res] = ozmirel.solve_graph('thetaplus', 'ozmirel.thetaplus', G, varargin);
end
