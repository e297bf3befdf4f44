function [value, res] = maxcut_exact(G, varargin)
%OZMIREL.MAXCUT_EXACT  Proven maximum cut of a weighted graph, by branch and bound over certified SDP bounds.
%
%   value = ozmirel.maxcut_exact(G)
%   [value, res] = ozmirel.maxcut_exact(G, opts)
%   [value, res] = ozmirel.maxcut_exact(G, 'name', value, ...)
%
%   G     a symmetric weight matrix with a zero diagonal, an edge list
%         (k-by-2, weight 1, or k-by-3 with weights; 1-based, each edge once)
%         or a file in the rudy / G-set format (a line "n m", then "i j w")
%   opts  as for ozmirel.biq_exact (verbose, max_nodes, max_time, cuts, ...)
%
%   The last vertex stays on the side +1; with x_i = 1 when vertex i is on
%   the other side, the cut of the others is  sum_i d_i x_i - x'W'x  (W' the
%   weights among them, d_i the weighted degree), so the maximum cut is
%   minus the minimum of a BIQ in n - 1 variables, which ozmirel.biq_exact
%   solves (its certified lower bounds become upper bounds on the cut).
%
%   value  the maximum cut when res.exit is "optimal", else the best found
%   res    struct with
%            cut       +1/-1 sides of an optimal (best found) cut, n-by-1
%            cutval    its weight (= value)
%            bound     proven upper bound on the maximum cut
%            gap, exit, nodes, integral, time, tree  as in ozmirel.biq_exact
%            root_bound, root_bound_basic  upper bounds at the root, with and
%                      without cuts
%            W         the weight matrix
%
%   Example (the 5-cycle: the maximum cut is 4):
%     [value, res] = ozmirel.maxcut_exact([1 2; 2 3; 3 4; 4 5; 5 1]);
%     [value, res.bound]      % 4  4
%
%   See also OZMIREL.BIQ_EXACT, OZMIREL.MAXCUT.

  caller = 'ozmirel.maxcut_exact';
  t0 = tic;
  W = weights(G, caller);
  n = size(W, 1);
  if n < 2
    value = 0;
    res = struct('cut', ones(n, 1), 'cutval', 0, 'bound', 0, 'gap', 0, 'exit', 'optimal', 'nodes', 0, ...
                 'root_bound', 0, 'root_bound_basic', 0, 'integral', true, 'time', toc(t0), ...
                 'tree', struct(), 'W', W);
    return;
  end
  k = n - 1;
  Q = W(1:k, 1:k);
  c = -sum(W(1:k, :), 2);
  [~, r] = ozmirel.biq_exact(Q, c, varargin{:});
  cut = [1 - 2 * r.x; 1];
  res = struct('cut', cut, 'cutval', (sum(W(:)) - cut' * W * cut) / 4, 'bound', -r.bound, ...
               'gap', r.gap, 'exit', r.exit, 'nodes', r.nodes, 'root_bound', -r.root_bound, ...
               'root_bound_basic', -r.root_bound_basic, 'integral', r.integral, 'time', toc(t0), ...
               'tree', r.tree, 'W', W);
  value = -r.value;
end

function W = weights(G, caller)
  if isstring(G) && isscalar(G), G = char(G); end
  if ischar(G)
    W = full(ozmirel.read_biqmac(G));
    d = find(diag(W), 1);
    if ~isempty(d)
      error('ozmirel:maxcut_exact', '%s: %s lists the loop %d %d; a cut has no loops.', caller, G, d, d);
    end
    return;
  end
  if ~((isnumeric(G) || islogical(G)) && ismatrix(G) && isreal(G)) || isempty(G)
    error('ozmirel:maxcut_exact', '%s: G must be a weight matrix, an edge list (k-by-2 or k-by-3) or a file name.', caller);
  end
  G = double(full(G));
  [bi, bj] = find(~isfinite(G), 1);
  if ~isempty(bi)
    error('ozmirel:maxcut_exact', '%s: G(%d,%d) = %g is not finite.', caller, bi, bj, G(bi, bj));
  end
  if size(G, 1) == size(G, 2) && isequal(G, G') && ~any(diag(G))
    W = G;
    return;
  end
  if ~any(size(G, 2) == [2 3])
    error('ozmirel:maxcut_exact', ['%s: a %d-by-%d G is neither a symmetric weight matrix with a zero ' ...
          'diagonal nor an edge list (k-by-2 or k-by-3).'], caller, size(G, 1), size(G, 2));
  end
  ij = G(:, 1:2);
  bad = find(any(ij < 1 | ij ~= fix(ij), 2), 1);
  if ~isempty(bad)
    error('ozmirel:maxcut_exact', '%s: edge %d names a vertex that is not a whole number from 1.', caller, bad);
  end
  loop = find(ij(:, 1) == ij(:, 2), 1);
  if ~isempty(loop)
    error('ozmirel:maxcut_exact', '%s: edge %d is the loop %d %d; a cut has no loops.', caller, loop, ij(loop, 1), ij(loop, 1));
  end
  key = sort(ij, 2);
  [~, first] = unique(key, 'rows', 'first');
  if numel(first) < size(key, 1)
    r = setdiff(1:size(key, 1), first);
    error('ozmirel:maxcut_exact', '%s: edge %d repeats edge {%d,%d}; list each edge once.', ...
          caller, r(1), key(r(1), 1), key(r(1), 2));
  end
  n = max(ij(:));
  if size(G, 2) == 3, w = G(:, 3); else, w = ones(size(G, 1), 1); end
  W = full(sparse([ij(:, 1); ij(:, 2)], [ij(:, 2); ij(:, 1)], [w; w], n, n));
end
