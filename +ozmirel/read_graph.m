function [n, E] = read_graph(G, caller, nv)
%OZMIREL.READ_GRAPH  Vertex count and edge list of a graph given in any usual form.
%
%   [n, E] = ozmirel.read_graph(G)
%   [n, E] = ozmirel.read_graph(G, caller)
%   [n, E] = ozmirel.read_graph(G, caller, nv)
%
%   G  one of
%      - an adjacency matrix: square, dense, sparse or logical; a nonzero
%        entry is an edge; its pattern must be symmetric and its diagonal zero
%      - an edge list: k-by-2, 1-based vertex numbers, one edge per row in
%        either order; repeated edges are merged; the vertex count is nv when
%        given, otherwise the largest number listed
%      - the name of a graph file: DIMACS (ozmirel.read_dimacs) or G-set
%        (rudy: a line 'n m', then m lines 'i j w', every weight 1 here: a
%        graph has no weights), told apart by the file's first line that is
%        not blank (a letter, 'c', 'p' or 'e', starts a DIMACS file); a repeated edge is
%        merged, a fault is named with its line
%      A 2-by-2 matrix with a zero diagonal is read as an adjacency matrix,
%      any other 2-by-2 matrix as an edge list.
%   caller  name shown in messages (default 'ozmirel.read_graph')
%   nv      number of vertices (default 0: from G). For an edge list it keeps
%           isolated vertices after the largest number listed, and an edge
%           naming a vertex above nv is an error; with nv given, an empty
%           edge list (zeros(0, 2) or []) is the graph without edges. An
%           adjacency matrix or a file must have nv vertices.
%
%   n  number of vertices
%   E  edge list as the plug-ins take it: one row per edge, u < v, sorted,
%      no repeats
%
%   Example:
%     [n, E] = ozmirel.read_graph([2 1; 1 2; 2 3])          % n = 3, E = [1 2; 2 3]
%     [n, E] = ozmirel.read_graph([1 2], 'demo', 4)         % n = 4, E = [1 2]
%
%   See also OZMIREL.READ_DIMACS, OZMIREL.THETA.

  if nargin < 2, caller = 'ozmirel.read_graph'; end
  if nargin < 3, nv = 0; end
  if isstring(G) && isscalar(G), G = char(G); end
  if ischar(G)
    % the solver program's parser: DIMACS or G-set, a fault named with its line
    [n, E, message] = ozmirel_read('graph', G);
    if ~isempty(message)
      id = 'ozmirel:graph';
      if ~isempty(strfind(message, ': the solve needs about ')), id = 'ozmirel:memory'; end
      error(id, '%s: %s', caller, message);
    end
    check_order(n, nv, sprintf('the file ''%s'' has', G), caller);
    return;
  end
  if ~((isnumeric(G) || islogical(G)) && ismatrix(G))
    error('ozmirel:graph', ['%s: the graph must be an adjacency matrix, a k-by-2 edge list ' ...
          'or a file name (it is a %s).'], caller, class(G));
  end
  if ~isreal(G)
    error('ozmirel:graph', '%s: the graph matrix must be real.', caller);
  end
  [r, c] = size(G);
  as_edges = (c == 2 && (r ~= 2 || any(diag(G) ~= 0))) || (nv > 0 && isempty(G));
  if as_edges
    [n, E] = from_edge_list(reshape(double(full(G)), [], 2), caller, nv);
  elseif r == c
    [n, E] = from_adjacency(G, caller);
    check_order(n, nv, sprintf('the adjacency matrix (%d-by-%d) has', n, n), caller);
  else
    error('ozmirel:graph', ['%s: a %d-by-%d matrix is neither an adjacency matrix (square) ' ...
          'nor an edge list (k-by-2).'], caller, r, c);
  end
end

function check_order(n, nv, what, caller)
  if nv > 0 && n ~= nv
    error('ozmirel:graph', '%s: option n = %d, but %s %d vertices.', caller, nv, what, n);
  end
end
function [n, E] = from_adjacency(A, caller)
  n = size(A, 1);
  if n < 1
    error('ozmirel:graph', '%s: the adjacency matrix is empty: a graph needs a vertex.', caller);
  end
  [i, j, v] = find(A);
  bad = find(~isfinite(double(v)), 1);
  if ~isempty(bad)
    error('ozmirel:graph', '%s: adjacency matrix entry A(%d,%d) = %g is not finite.', ...
          caller, i(bad), j(bad), double(v(bad)));
  end
  loop = find(i == j, 1);
  if ~isempty(loop)
    error('ozmirel:graph', ['%s: adjacency matrix entry A(%d,%d) = %g: the diagonal must be ' ...
          'zero (a graph without loops).'], caller, i(loop), i(loop), double(v(loop)));
  end
  P = sparse(i, j, 1, n, n);
  [ai, aj] = find(P - P' > 0);   % sparse throughout (~P' would be dense)
  if ~isempty(ai)
    error('ozmirel:graph', ['%s: the adjacency matrix is not symmetric: A(%d,%d) is nonzero ' ...
          'but A(%d,%d) is zero.'], caller, ai(1), aj(1), aj(1), ai(1));
  end
  up = i < j;
  E = sortrows([i(up), j(up)]);
end

function [n, E] = from_edge_list(E, caller, nv)
  bad = find(any(~isfinite(E) | E < 1 | E ~= fix(E), 2), 1);
  if ~isempty(bad)
    error('ozmirel:graph', ['%s: edge list row %d = [%g %g]: vertex numbers must be whole ' ...
          'numbers from 1 on.'], caller, bad, E(bad, 1), E(bad, 2));
  end
  loop = find(E(:, 1) == E(:, 2), 1);
  if ~isempty(loop)
    error('ozmirel:graph', '%s: edge list row %d = [%g %g] is a loop; an edge joins two vertices.', ...
          caller, loop, E(loop, 1), E(loop, 2));
  end
  if nv > 0
    out = find(any(E > nv, 2), 1);
    if ~isempty(out)
      error('ozmirel:graph', '%s: edge list row %d = [%g %g] names a vertex above n = %d (option n).', ...
            caller, out, E(out, 1), E(out, 2), nv);
    end
    n = nv;
  elseif isempty(E)
    error('ozmirel:graph', ['%s: an empty edge list does not tell the number of vertices; ' ...
          'give option n or the adjacency matrix (zeros(n) or sparse(n, n)).'], caller);
  else
    n = max(E(:));
  end
  E = reshape(unique(sort(E, 2), 'rows'), [], 2);
end
