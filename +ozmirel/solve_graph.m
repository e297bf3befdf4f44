function [value, res] = solve_graph(family, caller, G, args)
%OZMIREL.SOLVE_GRAPH  Common body of ozmirel.theta and ozmirel.thetaplus.
%
%   [value, res] = ozmirel.solve_graph(family, caller, G, args)
%
%   family  'theta' or 'thetaplus';  caller  name for messages;
%   G       graph as ozmirel.read_graph takes it;  args  cell of options
%
%   Returns what ozmirel.theta documents. The upper bound is -info.bound, the
%   plug-in's certified lower bound on its minimisation of <-J, X> (option
%   bound = 1).
%
%   Example:
%     [value, res] = ozmirel.solve_graph('theta', 'demo', [1 2; 2 3; 3 1], {});   % 1
%
%   See also OZMIREL.THETA, OZMIREL.THETAPLUS.

  [start, args, mu_given] = ozmirel.take_start(caller, args);
  [plug, front, used] = ozmirel.merge_options(family, caller, args);
  [n, E] = ozmirel.read_graph(G, caller);
  m = size(E, 1) + 1;
  plug.bound = 1;
  [plug, X0] = ozmirel.warm_start(family, caller, start, plug, eye(n) / n, m, mu_given);
  if strcmp(family, 'theta')
    [outs, run] = ozmirel.call_plugin(caller, @ozmirel_theta, {n, m, X0, E, plug}, 4, n, front);
    res = struct('X', outs{1}, 'S', outs{2}, 'y', outs{3});
    info = outs{4};
  else
    [outs, run] = ozmirel.call_plugin(caller, @ozmirel_thetaplus, {n, m, X0, E, plug}, 5, n, front);
    res = struct('X', outs{1}, 'S', outs{2}, 'y', outs{3}, 'Z', outs{4});
    info = outs{5};
  end
  res = ozmirel.run_result(res, info, run, used);
  res.bound = -info.bound;
  value = -info.pobj;
  res.stable = ozmirel.stable_set(n, E, res.X);
  res.n = n;
  res.edges = m - 1;
  if front.verbose >= 1
    fprintf(['%s: n = %d, %d edges: %.8g (bound %.8g, stable set %d); %s, %d iterations, ' ...
             '%.2f s, BLAS threads %d\n'], caller, n, m - 1, value, res.bound, ...
            numel(res.stable), info.exit, info.itr, run.time, run.threads);
  end
end
