function [value, res] = maxcut(G, varargin)
%OZMIREL.MAXCUT  Upper bound on the maximum cut of a weighted graph, with a cut.
%
%   value = ozmirel.maxcut(G)
%   [value, res] = ozmirel.maxcut(G, opts)
%   [value, res] = ozmirel.maxcut(G, 'name', value, ...)
%
%   G     the weighted graph: a symmetric weight matrix W (dense or sparse,
%         zero diagonal, W(i,j) the weight of edge {i,j}, any sign), an edge
%         list (k-by-3 rows i j w, or k-by-2 rows i j of weight 1; 1-based,
%         either order) or the name of a graph file: G-set (rudy), a line
%         'n m', then m lines 'i j w', or DIMACS ('c' comments, 'p edge n m',
%         'e u v' lines; every edge of weight 1), told apart by the file's
%         first line that is not blank (a letter, 'c', 'p' or 'e', starts a
%         DIMACS file).
%         The rule between the forms: a square matrix whose diagonal is all
%         zero is W (and must be symmetric); any other k-by-2 or k-by-3
%         matrix is an edge list (its vertex numbers start at 1, so its
%         first entry is never 0: no edge list reads as W, nor W as one).
%         An edge listed again with the same weight is merged with it (as
%         theta merges a repeated edge); with another weight it is an error.
%   opts  options: a struct or name/value pairs laid over
%         ozmirel.options('maxcut'); see ozmirel.theta for verbose, threads,
%         history, n (vertices of an edge list: keeps isolated vertices after
%         the largest one listed, and an edge above n is an error; a matrix
%         or a file must have n vertices; 0: the largest one listed)
%         and start ('start', res: from an earlier result on as many vertices);
%         and
%           engine  'auto' (default): the low-rank engine from n = 250 on when
%                   no start, mpi or history is asked for, else the ADM plug-in;
%                   'adm': the ADM plug-in ozmirel_maxcut (dense n-by-n);
%                   'lowrank': ozmirel_maxcut_lowrank, X = V*V' with V n-by-r,
%                   r small and adaptive, memory O(n r + |E|): W is read and
%                   kept sparse (a file, a sparse matrix or an edge list is
%                   never made dense), ftol is its relative gap tolerance
%           X       1: res.X = V*V' at any n (default 0: only for n <= 2000)
%
%   The maximum cut  max sum_(i<j) W(i,j) (1 - s_i s_j)/2  over s in {-1,1}^n
%   is relaxed to  min <C, X>, X(i,i) = 1, X PSD  with C = -L/4 and L the
%   weighted Laplacian (ozmirel_maxcut); minus its optimum bounds the
%   maximum cut from above.
%
%   value  approximates the relaxation's bound -info.pobj; not certified: at
%          exit "optimal" within about ftol of it on either side (so it may
%          lie above res.bound by that much), at any other exit possibly far
%          off, with the warning ozmirel:notConverged
%   res    struct with
%            bound    certified upper bound on the maximum cut, whatever way
%                     the solve ended: -info.bound of ozmirel_maxcut
%            cut      n-by-1 vector of +1 and -1: the two sides of a cut
%                     rounded from X, so that res.cutval <= max cut <= res.bound
%            cutval   its weight: the best of 256 Goemans-Williamson random
%                     hyperplanes and a threshold rule, each improved by
%                     single and pair moves, the best by a short tabu
%                     search (ozmirel.round_binary, a fixed seed)
%            rounding what the rounding cost (seconds) and where the cut came from
%            mu       the last penalty parameter, for a later 'start'
%            X, S, y  the relaxation's primal matrix and multipliers
%            pobj, dobj, gap, pinf, dinf, itr, exit  the plug-in's result
%            W        the weight matrix solved (full; sparse from the low-rank
%                     engine);  time, threads, opts, history, work as in ozmirel.theta
%            engine   'adm' or 'lowrank': the engine that solved
%            bound_kind  'certified' (ADM: always; low-rank: proved by a
%                     Cholesky factorisation of S - tI) or 'estimate' (low-rank
%                     where no factor is affordable: a Lanczos estimate that
%                     holds with probability >= 1 - res.bound_failure_prob)
%          from the low-rank engine also V (n-by-r, unit rows), rank, S (sparse
%          C - Diag(y)), lambda_min, escapes, checks and the plug-in's other
%          fields (ozmirel_maxcut_lowrank); X only where it fits or on request,
%          mu empty; its rounding is the best of 32 hyperplanes on V, each
%          improved by single moves, then by two tabu searches
%
%   Example (the 5-cycle: maximum cut 4, SDP bound 5/2 (1 + cos(pi/5))):
%     [value, res] = ozmirel.maxcut([1 2; 2 3; 3 4; 4 5; 5 1]);
%     [res.cutval, value, res.bound]      % 4  4.5225  4.5225
%
%   See also OZMIREL.READ_BIQMAC, OZMIREL.OPTIONS, OZMIREL_MAXCUT, OZMIREL_MAXCUT_LOWRANK.

  caller = 'ozmirel.maxcut';
  [start, args, mu_given] = ozmirel.take_start(caller, varargin);
  [plug, front, used] = ozmirel.merge_options('maxcut', caller, args);
  plug.bound = 1;
  engine = front.engine;
  if strcmp(engine, 'auto')
    engine = pick_engine(ozmirel.input_order(G, front.n), start, front);
  end
  if strcmp(engine, 'lowrank')
    % the weights as a sparse matrix, never densified
    Ws = weights(G, caller, front.n, true);
    [value, res] = solve_lowrank(Ws, plug, front, used, caller, start);
    return;
  end
  ozmirel.check_memory('maxcut', caller, ozmirel.input_order(G, front.n), 0, plug, front);
  W = weights(G, caller, front.n);
  n = size(W, 1);

  [plug, X0] = ozmirel.warm_start('maxcut', caller, start, plug, eye(n), n, mu_given);
  [outs, run] = ozmirel.call_plugin(caller, @ozmirel_maxcut, {X0, W, plug}, 4, n, front);
  res = struct('X', outs{1}, 'S', outs{2}, 'y', outs{3});
  info = outs{4};
  res = ozmirel.run_result(res, info, run, used);
  value = -info.pobj;
  res.bound = -info.bound;
  res.bound_kind = 'certified';
  res.engine = 'adm';
  [res.cut, res.rounding] = round_cut(W, res.X, run.left);
  res.cutval = (sum(W(:)) - res.cut' * W * res.cut) / 4;
  res.W = W;
  ozmirel.finish_solve(caller, res, value, front.verbose, ...
                       sprintf('n = %d: %.8g (bound %.8g, best cut %.8g)', n, value, res.bound, res.cutval), ...
                       'the relaxation''s bound', 'upper');
end

% The weight matrix of G: W itself, an edge list or a graph file.
% The weights of every input form; as_sparse: a sparse W, never densified
% (the low-rank engine), else full.
function W = weights(G, caller, nopt, as_sparse)
  if nargin < 4, as_sparse = false; end
  if isstring(G) && isscalar(G), G = char(G); end
  if ischar(G)
    % the solver program's parser: G-set or DIMACS, a fault named with its line
    % (sparse: a G-set file of any order, else the same reader as dense)
    message = 'dense';
    if as_sparse
      [W, message] = ozmirel_read('rudy', G, 'sparse');
    end
    if ~isempty(message)
      [W, message] = ozmirel_read('weighted', G);
      if as_sparse, W = sparse(W); end
    end
    if ~isempty(message)
      id = 'ozmirel:maxcut';
      if ~isempty(strfind(message, ': the solve needs about ')), id = 'ozmirel:memory'; end
      error(id, '%s: %s', caller, message);
    end
    check_order(size(W, 1), nopt, sprintf('the file ''%s'' has', G), caller);
    return;
  end
  if ~((isnumeric(G) || islogical(G)) && ismatrix(G) && isreal(G)) || (isempty(G) && nopt == 0)
    error('ozmirel:maxcut', '%s: G must be a weight matrix, an edge list (k-by-2 or k-by-3) or a file name.', caller);
  end
  G = double(G);
  [bi, bj] = find(~isfinite(G), 1);
  if ~isempty(bi)
    error('ozmirel:maxcut', '%s: G(%d,%d) = %g is not finite.', caller, bi, bj, full(G(bi, bj)));
  end
  % a square matrix with a zero diagonal is W: an edge list names vertices
  % from 1, so its first entry is never 0
  if size(G, 1) == size(G, 2) && ~isempty(G) && ~any(diag(G))
    [ai, aj] = find(triu(G ~= G.', 1), 1);
    if ~isempty(ai)
      error('ozmirel:maxcut', ['%s: G is square with a zero diagonal, so it is read as the weight ' ...
            'matrix W, but it is not a symmetric weight matrix: W(%d,%d) = %g and W(%d,%d) = %g.'], ...
            caller, ai, aj, full(G(ai, aj)), aj, ai, full(G(aj, ai)));
    end
    if as_sparse, W = sparse(G); else, W = full(G); end
    check_order(size(W, 1), nopt, sprintf('the weight matrix (%d-by-%d) has', size(W, 1), size(W, 1)), caller);
    return;
  end
  if isempty(G)
    G = zeros(0, 2);
  end
  if ~any(size(G, 2) == [2 3])
    error('ozmirel:maxcut', ['%s: a %d-by-%d G is neither a symmetric weight matrix with a zero ' ...
          'diagonal nor an edge list (k-by-2 or k-by-3).'], caller, size(G, 1), size(G, 2));
  end
  G = full(G);
  ij = G(:, 1:2);
  if any(ij(:) < 1 | ij(:) ~= fix(ij(:)))
    r = find(any(ij < 1 | ij ~= fix(ij), 2), 1);
    error('ozmirel:maxcut', '%s: edge %d names vertex %g; vertices are whole numbers from 1.', ...
          caller, r, ij(r, find(ij(r, :) < 1 | ij(r, :) ~= fix(ij(r, :)), 1)));
  end
  loop = find(ij(:, 1) == ij(:, 2), 1);
  if ~isempty(loop)
    error('ozmirel:maxcut', '%s: edge %d is the loop %d %d; a cut has no loops.', caller, loop, ij(loop, 1), ij(loop, 1));
  end
  if nopt > 0
    out = find(any(ij > nopt, 2), 1);
    if ~isempty(out)
      error('ozmirel:maxcut', '%s: edge %d = [%g %g] names a vertex above n = %d (option n).', ...
            caller, out, ij(out, 1), ij(out, 2), nopt);
    end
    n = nopt;
  else
    n = max(ij(:));
  end
  if size(G, 2) == 3, w = G(:, 3); else, w = ones(size(G, 1), 1); end
  % an edge listed again with the same weight is the same edge (merged);
  % with another weight it is refused
  key = sort(ij, 2);
  [key, order] = sortrows(key);
  w = w(order);
  again = find(all(key(2:end, :) == key(1:end - 1, :), 2)) + 1;
  clash = again(w(again) ~= w(again - 1));
  if ~isempty(clash)
    rows_of = sort(order([clash(1) - 1, clash(1)]));
    error('ozmirel:maxcut', ['%s: edges %d and %d both give edge {%d,%d}, with the weights %g ' ...
          'and %g; an edge listed again must have the same weight.'], caller, rows_of(1), rows_of(2), ...
          key(clash(1), 1), key(clash(1), 2), G(rows_of(1), 3), G(rows_of(2), 3));
  end
  keep = true(size(key, 1), 1);
  keep(again) = false;
  key = key(keep, :);
  w = w(keep);
  W = sparse([key(:, 1); key(:, 2)], [key(:, 2); key(:, 1)], [w; w], n, n);
  if ~as_sparse, W = full(W); end
end

function check_order(n, nv, what, caller)
  if nv > 0 && n ~= nv
    error('ozmirel:maxcut', '%s: option n = %d, but %s %d vertices.', caller, nv, what, n);
  end
end

% A cut from X: with vertex n as the reference, x_i = 1 puts vertex i on n's
% side; the cut's weight is sum(W(:, n)) - (x'Qx + c'x) with Q = W(1:k, 1:k)
% and c = W(1:k, n) - sum(Q, 2). The BIQ matrix Xb = T X T' (T = [I/2, 1/2;
% 0, 1]) has the unit-diagonal Gram matrix X itself, so the hyperplanes of
% ozmirel.round_binary are Goemans-Williamson's on X.
function [s, info] = round_cut(W, X, seconds)
  n = size(W, 1);
  if n == 1
    s = 1; info = struct('seconds', 0, 'start', 'single vertex');
    return;
  end
  k = n - 1;
  Q = W(1:k, 1:k);
  c = W(1:k, n) - sum(Q, 2);
  % T X T' entry by entry, O(n^2) where the two products cost 4 n^3 flops
  % (halving is exact: the same numbers as the products)
  Xb = [X(1:k, :) / 2 + X(n, :) / 2; X(n, :)];
  Xb = [Xb(:, 1:k) / 2 + Xb(:, n) / 2, Xb(:, n)];
  [x, ~, info] = ozmirel.round_binary(Q, c, Xb, [], seconds);
  s = [2 * x - 1; 1];
end

% 'auto': the low-rank engine from a few hundred vertices on (G-set, n = 800:
% 0.1 s against 25 s for the ADM plug-in), the ADM plug-in below that and
% wherever the call needs what only it has (a warm start, the solver program,
% the iteration history).
function engine = pick_engine(n, start, front)
  if n >= 250 && isempty(start) && front.mpi == 0 && isempty(front.hostfile) && ~front.history
    engine = 'lowrank';
  else
    engine = 'adm';
  end
end

% The low-rank solve: V with unit rows, X = V*V' only where it fits (n <= 2000)
% or when asked for (option X = 1).
function [value, res] = solve_lowrank(W, plug, front, used, caller, start)
  n = size(W, 1);
  if ~isempty(start)
    error('ozmirel:maxcut', '%s: the low-rank engine takes no ''start''; use ''engine'', ''adm''.', caller);
  end
  if front.mpi > 0 || ~isempty(front.hostfile)
    error('ozmirel:maxcut', ['%s: the low-rank engine runs in this process; for the solver ' ...
          'program use ''engine'', ''adm'' (or ozmirel_solve --engine lowrank).'], caller);
  end
  % the kernels' threads: as many as the BLAS gets (automatic: one for small n,
  % else the cores the machine has free)
  [threads, restore] = ozmirel.blas_threads(front.threads, n, caller); %#ok<ASGLU> restore runs on exit
  opts = struct('tol', plug.ftol, 'threads', max(threads, 1), 'verbose', double(front.verbose >= 2));
  t0 = tic;
  [V, y, info, cut] = ozmirel_maxcut_lowrank(W, opts);
  seconds = toc(t0);
  value = -info.pobj;
  res = struct('V', V, 'y', y);
  d = full(sum(W, 2));
  res.S = (-(spdiags(d, 0, n, n) - W) / 4) - spdiags(y, 0, n, n);
  if n <= 2000 || front.X
    res.X = V * V';
  end
  for f = fieldnames(info)'
    res.(f{1}) = info.(f{1});
  end
  res.bound = -info.bound;
  res.dobj = info.bound;
  res.pinf = max(abs(sum(V .^ 2, 2) - 1));
  res.dinf = max(0, -info.lambda_min);
  res.mu = [];
  res.cut = cut;
  res.cutval = info.cutval;
  res.rounding = struct('seconds', info.seconds_round, 'start', ...
                        ['best of 32 random hyperplanes on V, each improved by single moves, ' ...
                         'then two tabu searches']);
  res.engine = 'lowrank';
  res.time = seconds;
  res.threads = info.threads;
  res.opts = used;
  res.history = [];
  res.W = W;
  ozmirel.finish_solve(caller, res, value, front.verbose, ...
                       sprintf('n = %d: %.8g (bound %.8g, %s, rank %d, best cut %.8g)', n, value, ...
                               res.bound, res.bound_kind, res.rank, res.cutval), ...
                       'the relaxation''s bound', 'upper');
end

