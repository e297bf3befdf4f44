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
%         and start ('start', res: from an earlier result on as many vertices)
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
%            W        the weight matrix solved (full);  time, threads, opts,
%                     history, work as in ozmirel.theta
%
%   Example (the 5-cycle: maximum cut 4, SDP bound 5/2 (1 + cos(pi/5))):
%     [value, res] = ozmirel.maxcut([1 2; 2 3; 3 4; 4 5; 5 1]);
%     [res.cutval, value, res.bound]      % 4  4.5225  4.5225
%
%   See also OZMIREL.READ_BIQMAC, OZMIREL.OPTIONS, OZMIREL_MAXCUT.

  caller = 'ozmirel.maxcut';
  [start, args, mu_given] = ozmirel.take_start(caller, varargin);
  [plug, front, used] = ozmirel.merge_options('maxcut', caller, args);
  plug.bound = 1;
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
  [res.cut, res.rounding] = round_cut(W, res.X, run.left);
  res.cutval = (sum(W(:)) - res.cut' * W * res.cut) / 4;
  res.W = W;
  ozmirel.finish_solve(caller, res, value, front.verbose, ...
                       sprintf('n = %d: %.8g (bound %.8g, best cut %.8g)', n, value, res.bound, res.cutval), ...
                       'the relaxation''s bound', 'upper');
end

% The weight matrix of G: W itself, an edge list or a graph file.
function W = weights(G, caller, nopt)
  if isstring(G) && isscalar(G), G = char(G); end
  if ischar(G)
    % the solver program's parser: G-set or DIMACS, a fault named with its line
    [W, message] = ozmirel_read('weighted', G);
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
    W = full(G);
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
  W = full(sparse([key(:, 1); key(:, 2)], [key(:, 2); key(:, 1)], [w; w], n, n));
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
  T = [eye(k) / 2, ones(k, 1) / 2; zeros(1, k), 1];
  [x, ~, info] = ozmirel.round_binary(Q, c, T * X * T', [], seconds);
  s = [2 * x - 1; 1];
end
