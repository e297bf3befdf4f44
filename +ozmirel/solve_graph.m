function [value, res] = solve_graph(family, caller, G, args)
%OZMIREL.SOLVE_GRAPH  Common body of ozmirel.theta and ozmirel.thetaplus.
%
%   [value, res] = ozmirel.solve_graph(family, caller, G, args)
%
%   family  'theta' or 'thetaplus';  caller  name for messages;
%   G       graph as ozmirel.read_graph takes it;  args  cell of options
%
%   Returns what ozmirel.theta documents; with the option complement = 1 the
%   graph solved (res.n, res.edges, res.stable) is the complement of G. The
%   upper bound is -info.bound, the plug-in's certified lower bound on its
%   minimisation of <-J, X> (option bound = 1).
%
%   Example:
%     [value, res] = ozmirel.solve_graph('theta', 'demo', [1 2; 2 3; 3 1], {});   % 1
%
%   See also OZMIREL.THETA, OZMIREL.THETAPLUS.

  [start, args, mu_given] = ozmirel.take_start(caller, args);
  [plug, front, used] = ozmirel.merge_options(family, caller, args);
  [n, E] = ozmirel.read_graph(G, caller, front.n);
  edges = size(E, 1);
  if front.complement
    edges = n * (n - 1) / 2 - edges;
  end
  ozmirel.check_memory(family, caller, n, edges, plug, front);   % before any n-by-n matrix
  if front.complement
    E = complement(n, E);
  end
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
  res.stable = ozmirel.stable_set(n, E, res.X, res.bound, run.left);
  res.n = n;
  res.edges = m - 1;
  of = '';
  if front.complement, of = ' (the complement)'; end
  quantity = 'theta(G)';
  if strcmp(family, 'thetaplus'), quantity = 'theta-plus(G)'; end
  if front.complement, quantity = strrep(quantity, '(G)', '(complement of G)'); end
  ozmirel.finish_solve(caller, res, value, front.verbose, ...
                       sprintf('n = %d, %d edges%s: %.8g (bound %.8g, stable set %d)', n, m - 1, of, ...
                               value, res.bound, numel(res.stable)), quantity, 'upper');
end

% Edge list of the complement: every pair u < v that is not an edge.
function F = complement(n, E)
  A = true(n);
  A(sub2ind([n n], E(:, 1), E(:, 2))) = false;
  [u, v] = find(triu(A, 1));
  F = sortrows([u, v]);
end
