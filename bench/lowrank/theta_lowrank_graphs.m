function [n, E, alpha, what] = theta_lowrank_graphs(kind, n, seed)
%THETA_LOWRANK_GRAPHS  Generated graphs of the theta low-rank benchmark, with alpha where it is known.
%
%   [n, E, alpha, what] = theta_lowrank_graphs(kind, n, seed)
%
%   kind   'hypercube' (n = 2^d; theta = alpha = n/2), 'interval' (random
%          intervals; alpha by the earliest-end greedy), 'chordal' (each vertex
%          joined to its first k ancestors in a random tree: a perfect
%          elimination order; alpha by the greedy along that order),
%          'bipartite' (random, average degree 6; alpha = n - maximum matching
%          by sprank), 'random' (G(n, p), average degree 6; alpha unknown: NaN)
%   For perfect graphs theta = alpha.
  rand('seed', seed); randn('seed', seed);
  alpha = NaN;
  switch kind
    case 'hypercube'
      d = round(log2(n)); n = 2^d;
      v = (0:n - 1)';
      E = zeros(0, 2);
      parts = cell(d, 1);
      for b = 0:d - 1
        w = bitxor(v, 2^b);
        keep = v < w;
        parts{b + 1} = [v(keep), w(keep)] + 1;
      end
      E = vertcat(parts{:});
      alpha = n / 2;
      what = sprintf('hypercube Q_%d', d);
    case 'interval'
      len = 8 / n;                       % about 16 overlaps per interval
      a = rand(n, 1); b = a + len * rand(n, 1);
      [as, order] = sort(a); bs = b(order);
      % edges: intervals whose starts fall inside another one
      I = {}; J = {};
      for i = 1:n
        j = i + 1;
        last = find(as(i + 1:end) <= bs(i), 1, 'last');
        if ~isempty(last)
          I{end + 1} = repmat(i, last, 1); J{end + 1} = (i + 1:i + last)';
        end
      end
      E = [order(vertcat(I{:})), order(vertcat(J{:}))];
      % alpha: earliest end first
      [be, ord2] = sort(b); ae = a(ord2);
      alpha = 0; reach = -Inf;
      for i = 1:n
        if ae(i) > reach, alpha = alpha + 1; reach = be(i); end
      end
      what = sprintf('interval graph, n = %d', n);
    case 'chordal'
      k = 3;
      parent = zeros(n, 1);
      for i = 2:n, parent(i) = floor(rand() * (i - 1)) + 1; end
      I = []; J = [];
      anc = parent;
      for level = 1:k
        has = anc > 0;
        I = [I; find(has)]; J = [J; anc(has)];
        nxt = zeros(n, 1); nxt(has) = parent(anc(has)); anc = nxt;
      end
      E = [I, J];
      % greedy along the reverse insertion order (each vertex's earlier neighbours are a clique)
      A = sparse([I; J], [J; I], 1, n, n);
      taken = false(n, 1); blocked = false(n, 1);
      for v = n:-1:1
        if ~blocked(v)
          taken(v) = true; blocked(v) = true;
          blocked(A(:, v) ~= 0) = true;
        end
      end
      alpha = nnz(taken);
      what = sprintf('chordal graph (%d ancestors), n = %d', k, n);
    case 'bipartite'
      h = n / 2; m = 3 * n;
      u = floor(rand(m, 1) * h) + 1; w = floor(rand(m, 1) * h) + 1;
      B = sparse(u, w, 1, h, h) ~= 0;
      [u, w] = find(B);
      E = [u, w + h];
      alpha = n - sprank(B);
      what = sprintf('random bipartite, n = %d', n);
    case 'random'
      m = 3 * n;
      u = floor(rand(m, 1) * n) + 1; w = floor(rand(m, 1) * n) + 1;
      keep = u ~= w;
      A = sparse(min(u(keep), w(keep)), max(u(keep), w(keep)), 1, n, n) ~= 0;
      [u, w] = find(A);
      E = [u, w];
      what = sprintf('random, average degree %.1f, n = %d', 2 * size(E, 1) / n, n);
  end
  E = unique(sort(E, 2), 'rows');
end
