% Warm start of the four solver plug-ins: the option fields y0, S0 (and Z0 where
% the solver has a Z) take an earlier result as it was returned; report_mu puts
% the last mu into info. Without these fields the plug-ins run as before.

%!shared o_theta, E5, Cb, pf
%! o_theta = ozmirel.options('theta');
%! E5 = [1 2; 2 3; 3 4; 4 5; 1 5];
%! rand('state', 4); Q = round(20 * (rand(8) - 0.5)); Cb = blkdiag(Q + Q', 0);
%! pf = struct('n', 6, 'k', 3, 'pairs', [7; 14; 21; 13; 26; 33], 'mE', 2, 'mI', 4);

%!function [outs, info] = solve(name, args, o)
%!  % one plug-in call by family name; outs: X, S, y (, Z); info last
%!  switch name
%!    case 'theta',     [outs{1:4}] = ozmirel_theta(args{:}, o);
%!    case 'thetaplus', [outs{1:5}] = ozmirel_thetaplus(args{:}, o);
%!    case 'biq',       [outs{1:5}] = ozmirel_biq(args{:}, o);
%!    case 'fap',       [outs{1:4}] = ozmirel_fap(args{:}, o);
%!  end
%!  info = outs{end}; outs = outs(1:end - 1);
%!endfunction

%!function args = with_X0(name, args, X)
%!  % the same arguments with another starting matrix
%!  switch name
%!    case {'theta', 'thetaplus'}, args{3} = X;
%!    case 'biq', args{1} = X;
%!    case 'fap', args{6} = X;
%!  end
%!endfunction

%!function cases = families(E5, Cb, pf)
%!  % {name, plug-in arguments but the options, has Z}
%!  rand('state', 9); Cf = rand(6); Cf = Cf + Cf';
%!  cases = {{'theta', {5, 6, eye(5) / 5, E5}, false}, ...
%!           {'thetaplus', {5, 6, eye(5) / 5, E5}, true}, ...
%!           {'biq', {eye(9), Cb}, true}, ...
%!           {'fap', {pf.n, pf.n + 6, pf.k, pf.mE, pf.mI, eye(6), Cf, pf.pairs}, false}};
%!endfunction

%!test
%! % a re-solve from a result and its last mu stops within a few iterations at
%! % the same value, for every family, with and without the acceleration
%! for c = families(E5, Cb, pf)
%!   [name, args, hasZ] = c{1}{:};
%!   for accel = [0 1]
%!     o = ozmirel.options(name); o.accel = accel; o.report_mu = 1; o.bound = 1;
%!     [outs, cold] = solve(name, args, o);
%!     assert(cold.exit, 'optimal');
%!     w = o; w.y0 = outs{3}; w.S0 = outs{2}; w.mu = cold.mu;
%!     if hasZ, w.Z0 = outs{4}; end
%!     [~, warm] = solve(name, with_X0(name, args, outs{1}), w);
%!     assert(warm.exit, 'optimal');
%!     assert(warm.itr <= max(10, cold.itr / 10), sprintf('%s accel %d: %d vs %d', name, accel, warm.itr, cold.itr));
%!     assert(abs(warm.pobj - cold.pobj) <= 1e-5 * (1 + abs(cold.pobj)));
%!     assert(warm.bound <= warm.pobj + 1e-5 * (1 + abs(warm.pobj)));
%!   end
%! end

%!test
%! % zeros given as the start run the cold iteration to the last bit; the
%! % result struct keeps its fields unless report_mu asks for mu
%! for c = families(E5, Cb, pf)
%!   [name, args, hasZ] = c{1}{:};
%!   o = ozmirel.options(name); o.mxitr = 60; o.ftol = 0;
%!   [cold_outs, cold] = solve(name, args, o);
%!   n = rows(cold_outs{1});
%!   w = o; w.y0 = zeros(size(cold_outs{3})); w.S0 = zeros(n);
%!   if hasZ, w.Z0 = zeros(n); end
%!   [warm_outs, warm] = solve(name, args, w);
%!   assert(isequal(warm_outs, cold_outs), name);
%!   assert(fieldnames(warm), fieldnames(cold));
%!   assert(~isfield(warm, 'mu'));
%!   assert(isequal(rmfield(warm, 'itr'), rmfield(cold, 'itr')) && warm.itr == cold.itr, name);
%!   w.report_mu = 1;
%!   [~, withmu] = solve(name, args, w);
%!   assert(fieldnames(withmu){end}, 'mu');
%!   assert(withmu.mu > 0);
%! end

%!test
%! % the start point a warm start reports is the result it came from: with no
%! % iteration (mxitr 0) the measures are the earlier solve's, y, S and Z scaled
%! % back exactly (theta scales y by (n+1)/sqrt2 and S by n+1)
%! o = o_theta; o.report_mu = 1;
%! [X, S, y, info] = ozmirel_theta(5, 6, eye(5) / 5, E5, o);
%! w = o; w.y0 = y'; w.S0 = S; w.mxitr = 0;   % y0 as a row: either shape
%! [X2, S2, y2, start] = ozmirel_theta(5, 6, X, E5, w);
%! assert([start.pobj, start.dobj, start.pinf, start.dinf], ...
%!        [info.pobj, info.dobj, info.pinf, info.dinf], 1e-12);
%! assert(start.dinf < 1e-5);
%! assert(start.mu, o.mu);
%! assert(X2, X);

%!test
%! % a slightly changed BIQ (one diagonal cost) from the old result: fewer
%! % iterations than cold, the same value
%! o = ozmirel.options('biq'); o.report_mu = 1;
%! [X, S, y, Z, info] = ozmirel_biq(eye(9), Cb, o);
%! C2 = Cb; C2(3, 3) += 4;
%! [~, ~, ~, ~, cold] = ozmirel_biq(eye(9), C2, o);
%! w = o; w.y0 = y; w.S0 = S; w.Z0 = Z; w.mu = info.mu;
%! [~, ~, ~, ~, warm] = ozmirel_biq(X, C2, w);
%! assert(warm.itr < cold.itr);
%! assert(warm.pobj, cold.pobj, 1e-5 * (1 + abs(cold.pobj)));

%!error <option field 'y0' must be a vector of 6 entries \(it is 5-by-1\)>
%! [X, S, y, info] = ozmirel_theta(5, 6, eye(5) / 5, [1 2; 2 3; 3 4; 4 5; 1 5], struct('y0', zeros(5, 1)));
%!error <option field 'S0' must be a 5-by-5 matrix \(it is 4-by-4\)>
%! [X, S, y, info] = ozmirel_theta(5, 6, eye(5) / 5, [1 2; 2 3; 3 4; 4 5; 1 5], struct('S0', zeros(4)));
%!error <option field 'S0' must hold finite values only \(S0\(2,3\) is NaN\)>
%! S0 = zeros(5); S0(2, 3) = NaN;
%! [X, S, y, info] = ozmirel_theta(5, 6, eye(5) / 5, [1 2; 2 3; 3 4; 4 5; 1 5], struct('S0', S0));
%!error <option field 'y0' must hold finite values only \(y0\(1,3\) is Inf\)>
%! [X, S, y, Z, info] = ozmirel_biq(eye(3), zeros(3), struct('y0', [0 0 Inf]));
%!error <option field 'Z0' must be a full real double matrix>
%! [X, S, y, Z, info] = ozmirel_biq(eye(3), zeros(3), struct('Z0', sparse(3, 3)));
%!error <option field 'Z0' must be a 3-by-3 matrix \(it is 3-by-2\)>
%! [X, S, y, Z, info] = ozmirel_thetaplus(3, 1, eye(3) / 3, zeros(0, 2), struct('Z0', zeros(3, 2)));
%!error <option field 'Z0' is not used by this solver: it has no Z>
%! [X, S, y, info] = ozmirel_theta(3, 1, eye(3) / 3, zeros(0, 2), struct('Z0', zeros(3)));
%!error <option field 'Z0' is not used by this solver: it has no Z>
%! [X, S, y, info] = ozmirel_fap(2, 3, 2, 1, 0, eye(2), zeros(2), 3, struct('Z0', zeros(2)));
%!error <option field 'report_mu' must be a finite number in \[0, 1\]>
%! [X, S, y, info] = ozmirel_theta(3, 1, eye(3) / 3, zeros(0, 2), struct('report_mu', 2));
