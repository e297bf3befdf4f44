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
%         either order, each edge once) or the name of a file in the G-set
%         (rudy) format: a line 'n m', then m lines 'i j w' (ozmirel.read_biqmac
%         reads it). A square symmetric matrix with a zero diagonal is taken
%         as W, any other k-by-2 or k-by-3 matrix as an edge list.
%   opts  options: a struct or name/value pairs laid over
%         ozmirel.options('maxcut'); see ozmirel.theta for verbose, threads,
%         history, n (vertices of an edge list; 0: the largest one listed)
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

% The weight matrix of G: W itself, an edge list or a G-set file.
function W = weights(G, caller, nopt)
  if isstring(G) && isscalar(G), G = char(G); end
  if ischar(G)
    % the solver program's rudy parser: a loop is refused naming its line
    [W, message] = ozmirel_read('rudy', G);
    if ~isempty(message)
      error('ozmirel:maxcut', '%s: %s', caller, message);
    end
    return;
  end
  if ~((isnumeric(G) || islogical(G)) && ismatrix(G) && isreal(G)) || isempty(G)
    error('ozmirel:maxcut', '%s: G must be a weight matrix, an edge list (k-by-2 or k-by-3) or a file name.', caller);
  end
  G = double(G);
  [bi, bj] = find(~isfinite(G), 1);
  if ~isempty(bi)
    error('ozmirel:maxcut', '%s: G(%d,%d) = %g is not finite.', caller, bi, bj, full(G(bi, bj)));
  end
  square_W = size(G, 1) == size(G, 2) && isequal(G, G') && ~any(diag(G));
  if square_W
    W = full(G);
    if nopt > size(W, 1)
      W(nopt, nopt) = 0;
    end
    return;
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
  n = max(max(ij(:)), nopt);
  if size(G, 2) == 3, w = G(:, 3); else, w = ones(size(G, 1), 1); end
  key = sort(ij, 2);
  [~, first] = unique(key, 'rows', 'first');
  if numel(first) < size(key, 1)
    r = setdiff(1:size(key, 1), first);
    error('ozmirel:maxcut', '%s: edge %d repeats edge {%d,%d}; list each edge once.', ...
          caller, r(1), key(r(1), 1), key(r(1), 2));
  end
  W = full(sparse([ij(:, 1); ij(:, 2)], [ij(:, 2); ij(:, 1)], [w; w], n, n));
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
