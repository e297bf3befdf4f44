% The front door's warm start: every front-door function takes 'start', res
% (an earlier result of the same function on a problem of the same order) and
% starts from its X, y, S (Z) and its last mu, res.mu.

%!shared petersen, Q
%! petersen = [1 2; 2 3; 3 4; 4 5; 1 5; 1 6; 2 7; 3 8; 4 9; 5 10; 6 8; 8 10; 10 7; 7 9; 9 6];
%! rand('state', 11); Q = round(20 * (rand(12) - 0.5));

%!function [value, res] = call(name, problem, varargin)
%!  % one front-door call; problem is the cell of its leading arguments
%!  [value, res] = feval(['ozmirel.' name], problem{:}, varargin{:});
%!endfunction

%!test
%! % a re-solve from the result stops within a few iterations at the same
%! % value, the options given as pairs or in a struct
%! cases = {{'theta', {petersen}}, {'thetaplus', {petersen}}, {'biq', {Q}}, ...
%!          {'fap', {5, 3, [1 2], [2 3; 3 4; 1 5], magic(5)}}};
%! for c = cases
%!   [name, problem] = c{1}{:};
%!   [v, res] = call(name, problem);
%!   assert(res.exit, 'optimal');
%!   assert(res.mu > 0);
%!   [v2, res2] = call(name, problem, 'start', res);
%!   assert(res2.exit, 'optimal');
%!   assert(res2.itr <= max(10, res.itr / 10), sprintf('%s: %d after %d', name, res2.itr, res.itr));
%!   assert(v2, v, 1e-5 * (1 + abs(v)));
%!   [v3, res3] = call(name, problem, struct('start', res, 'ftol', 1e-6));
%!   assert(res3.itr, res2.itr);
%!   assert(~isfield(res2.opts, 'start'));
%! end

%!test
%! % one diagonal cost changed (as a branch and bound node would), k = 60: the
%! % start from the old result needs at most 0.6 of the cold iterations (0.26
%! % here; small instances, whose solves are mostly the slow tail, gain less)
%! % and finds the same value
%! rand('state', 2); Q60 = round(20 * (rand(60) - 0.5));
%! [~, res] = ozmirel.biq(Q60);
%! Q2 = Q60; Q2(8, 8) += 2;
%! [vc, cold] = ozmirel.biq(Q2);
%! [vw, warm] = ozmirel.biq(Q2, 'start', res);
%! assert(warm.itr <= 0.6 * cold.itr, sprintf('%d vs %d', warm.itr, cold.itr));
%! assert(vw, vc, 1e-5 * (1 + abs(vc)));
%! assert(warm.bound <= warm.xval);

%!test
%! % a graph with one edge more: X and S are taken, y (another length) is
%! % rebuilt by the first iteration; the value is the new graph's
%! [~, res] = ozmirel.theta(petersen);
%! more = [petersen; 1 3];
%! [vc, cold] = ozmirel.theta(more);
%! [vw, warm] = ozmirel.theta(more, 'start', res);
%! assert(vw, vc, 1e-5 * vc);
%! assert(numel(warm.y), 17);

%!test
%! % a mu given in the options wins over the start's last mu
%! [~, res] = ozmirel.theta(petersen);
%! [~, r1] = ozmirel.theta(petersen, 'start', res, 'mu', 7, 'mxitr', 0);
%! assert(r1.mu, 7);
%! res.mu = 3;
%! [~, r2] = ozmirel.theta(petersen, 'start', res, 'mxitr', 0);
%! assert(r2.mu, 3);

%!error <ozmirel.thetaplus: 'start' must be an earlier result of ozmirel.thetaplus \(its second output, a struct with the fields X, S, y, mu, stable, Z\)>
%! [~, res] = ozmirel.theta([1 2; 2 3]);
%! ozmirel.thetaplus([1 2; 2 3], 'start', res);
%!error <ozmirel.theta: 'start' must be an earlier result of ozmirel.theta>
%! [~, res] = ozmirel.thetaplus([1 2; 2 3]);
%! ozmirel.theta([1 2; 2 3], 'start', res);
%!error <ozmirel.theta: 'start' is the result for a graph on 3 vertices; this is a graph on 4 vertices.>
%! [~, res] = ozmirel.theta([1 2; 2 3]);
%! ozmirel.theta([1 2; 2 3; 3 4], 'start', res);
%!error <ozmirel.biq: 'start' is the result for a problem in 2 variables; this is a problem in 3 variables.>
%! [~, res] = ozmirel.biq([-1 4; 0 -1]);
%! ozmirel.biq(-eye(3), 'start', res);
%!error <ozmirel.fap: 'start' must be an earlier result of ozmirel.fap>
%! ozmirel.fap(3, 3, [1 2], [], -ones(3), 'start', 5);
%!error <ozmirel.biq: 'start' must be an earlier result \(res\) of ozmirel.biq, not empty.>
%! ozmirel.biq([-1 4; 0 -1], 'start', []);
%!error <ozmirel.biq: start.S must be a finite real 3-by-3 matrix.>
%! [~, res] = ozmirel.biq([-1 4; 0 -1]);
%! res.S(1) = NaN;
%! ozmirel.biq([-1 4; 0 -1], 'start', res);
%!error <ozmirel.theta: start.mu must be a positive finite scalar>
%! [~, res] = ozmirel.theta([1 2; 2 3]);
%! res.mu = 0;
%! ozmirel.theta([1 2; 2 3], 'start', res);
