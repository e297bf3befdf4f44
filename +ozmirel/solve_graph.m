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
  % the engine first: the low-rank one holds no n-by-n matrix, so the dense
  % memory estimate must not refuse it (but a complement's edge list, built
  % below, is counted: it can be of size n^2)
  lowrank = isfield(front, 'engine') && strcmp(pick_engine(caller, front, n, edges, start), 'lowrank');
  if ~lowrank || front.complement
    ozmirel.check_memory(family, caller, n, edges, plug, front);   % before any n-by-n matrix
  end
  if front.complement
    E = complement(n, E);
  end
  m = size(E, 1) + 1;
  if lowrank
    [value, res] = solve_lowrank(caller, n, E, plug, front, used);
    return;
  end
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
  if isfield(front, 'engine')
    res.engine = 'adm';
    res.bound_kind = 'certified';
  end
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

% The engine of a theta solve: 'lowrank' for an explicit request; under 'auto'
% for graphs too large for dense matrices (n > 12000) and for large sparse
% ones (n > 8000 with at most 1% of the pairs as edges), unless a start or
% the solver program is asked for, which only the ADM engine has. (On
% G(1000, 0.01) the ADM engine is ten times faster than the low-rank one.)
function engine = pick_engine(caller, front, n, nedges, start)
  adm_only = ~isempty(start) || front.mpi > 0 || ~isempty(front.hostfile);
  engine = front.engine;
  if strcmp(engine, 'lowrank') && adm_only
    error('ozmirel:options', ['%s: the low-rank engine takes no ''start'', ''mpi'' or ' ...
          '''hostfile''; use engine ''adm'' for them.'], caller);
  end
  if strcmp(engine, 'auto')
    density = 2 * nedges / max(1, n * (n - 1));
    if ~adm_only && (n > 12000 || (n > 8000 && density <= 0.01))
      engine = 'lowrank';
    else
      engine = 'adm';
    end
  end
end

% The low-rank engine (ozmirel_theta_lowrank): V, the edge multipliers y,
% the bound with its kind, X only when it is small (n <= 2000).
function [value, res] = solve_lowrank(caller, n, E, plug, front, used)
  [threads, restore] = ozmirel.blas_threads(front.threads, n, caller); %#ok<ASGLU> restore runs on exit
  opts = struct('tol', plug.ftol, 'threads', front.threads, 'verbose', double(front.verbose >= 2));
  t0 = tic;
  [V, y, info, stable] = ozmirel_theta_lowrank(n, E, opts);
  res = struct('V', V, 'y', y);
  if n <= 2000
    res.X = V * V';
  end
  for f = fieldnames(info)'
    res.(f{1}) = info.(f{1});
  end
  value = info.value;
  res.pobj = -info.value;
  res.dinf = 0;   % y with the bound as multiplier of the trace is dual feasible
  res.itr = info.outer;
  res.stable = stable;
  res.n = n;
  res.edges = size(E, 1);
  res.engine = 'lowrank';
  res.time = toc(t0);
  res.threads = threads;
  res.opts = used;
  res.history = [];
  ozmirel.finish_solve(caller, res, value, front.verbose, ...
                       sprintf(['n = %d, %d edges, low-rank engine (rank %d): %.8g ' ...
                                '(bound %.8g, %s; stable set %d)'], n, size(E, 1), info.rank, ...
                               value, info.bound, info.bound_kind, numel(stable)), ...
                       'theta(G)', 'upper');
end

% Edge list of the complement: every pair u < v that is not an edge.
function F = complement(n, E)
  A = true(n);
  A(sub2ind([n n], E(:, 1), E(:, 2))) = false;
  [u, v] = find(triu(A, 1));
  F = sortrows([u, v]);
end
