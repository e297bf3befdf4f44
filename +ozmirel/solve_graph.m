function [value, res] = solve_graph(family, caller, G, args)
%OZMIREL.SOLVE_GRAPH  Common body of ozmirel.theta and ozmirel.thetaplus.
%
%   [value, res] = ozmirel.solve_graph(family, caller, G, args)
%
%   family  'theta' or 'thetaplus';  caller  name for messages;
%   G       graph as ozmirel.read_graph takes it;  args  cell of options
%
%   Returns what ozmirel.theta documents. The upper bound comes from the
%   plug-in's own 'bound' field where it has one (-info.bound), otherwise from
%   the returned multipliers (see the comment at dual_bound below).
%
%   Example:
%     [value, res] = ozmirel.solve_graph('theta', 'demo', [1 2; 2 3; 3 1], {});   % 1
%
%   See also OZMIREL.THETA, OZMIREL.THETAPLUS.

  [plug, front, used] = ozmirel.merge_options(family, caller, args);
  [n, E] = ozmirel.read_graph(G, caller);
  m = size(E, 1) + 1;
  plug.bound = 1;
  if strcmp(family, 'theta')
    [outs, run] = ozmirel.call_plugin(caller, @ozmirel_theta, {n, m, eye(n) / n, E, plug}, 4, n, front);
    res = struct('X', outs{1}, 'S', outs{2}, 'y', outs{3});
    info = outs{4};
    Z = [];
  else
    [outs, run] = ozmirel.call_plugin(caller, @ozmirel_thetaplus, {n, m, eye(n) / n, E, plug}, 5, n, front);
    res = struct('X', outs{1}, 'S', outs{2}, 'y', outs{3}, 'Z', outs{4});
    info = outs{5};
    Z = outs{4};
  end
  for f = fieldnames(info)'
    res.(f{1}) = info.(f{1});
  end
  if isfield(info, 'bound')
    res.bound = -info.bound;
  else
    res.bound = dual_bound(n, E, res.y, Z);
  end
  value = -info.pobj;
  res.stable = ozmirel.stable_set(n, E, res.X);
  res.n = n;
  res.edges = m - 1;
  res.time = run.time;
  res.threads = run.threads;
  res.opts = used;
  res.history = run.history;
  if front.verbose >= 1
    fprintf(['%s: n = %d, %d edges: %.8g (bound %.8g, stable set %d); %s, %d iterations, ' ...
             '%.2f s, %d BLAS threads\n'], caller, n, m - 1, value, res.bound, ...
            numel(res.stable), info.exit, info.itr, run.time, run.threads);
  end
end

% For any multipliers y of the edge rows and any Z >= 0, every feasible X
% (trace 1, X(u,v) = 0 on edges, X PSD, and X >= 0 where Z enters) has
%   sum(X(:)) = <J + Y + Z, X> - <Z, X> <= lambda_max(J + Y + Z),
% Y holding y on the edge positions (both triangles). The eigenvalue is
% raised by an allowance for the rounding of the symmetric eigensolver.
function b = dual_bound(n, E, y, Z)
  Y = sparse(E(:, 1), E(:, 2), y(1:end - 1), n, n);
  M = ones(n) + full(Y + Y');
  if ~isempty(Z)
    M = M + max(Z, 0);
  end
  M = (M + M') / 2;
  b = max(eig(M)) + 8 * n * eps * norm(M, 'fro');
end
