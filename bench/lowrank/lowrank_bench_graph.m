function W = lowrank_bench_graph(kind, n, param, seed)
%LOWRANK_BENCH_GRAPH  Seeded sparse graphs for the low-rank max-cut benchmarks.
%
%   W = lowrank_bench_graph('torus', n, [], seed)    a toroidal grid a-by-b with
%       a*b = n (a = round(sqrt(n)), the nearest divisor), +-1 weights (G-set's
%       toroidal kind)
%   W = lowrank_bench_graph('random', n, d, seed)    n vertices, n*d/2 distinct
%       random edges of weight 1 (average degree d)
%   W is sparse, symmetric, with a zero diagonal; no n-by-n dense matrix is made.
  rand('twister', seed);
  switch kind
    case 'torus'
      a = round(sqrt(n));
      while mod(n, a) ~= 0, a = a - 1; end
      b = n / a;
      [I, J] = ndgrid(0:a - 1, 0:b - 1);
      I = I(:); J = J(:);
      id = @(i, j) mod(i, a) * b + mod(j, b) + 1;
      src = [id(I, J); id(I, J)];
      dst = [id(I + 1, J); id(I, J + 1)];
      w = 2 * (rand(numel(src), 1) < 0.5) - 1;
    case 'random'
      m = round(n * param / 2);
      src = zeros(0, 1); dst = zeros(0, 1);
      while numel(src) < m
        k = ceil(1.1 * (m - numel(src))) + 10;
        s = randi(n, k, 1); t = randi(n, k, 1);
        keep = s ~= t;
        e = unique([src, dst; sort([s(keep), t(keep)], 2)], 'rows', 'stable');
        src = e(:, 1); dst = e(:, 2);
      end
      src = src(1:m); dst = dst(1:m);
      w = ones(m, 1);
    otherwise
      error('lowrank_bench_graph: kind is ''torus'' or ''random''.');
  end
  W = sparse([src; dst], [dst; src], [w; w], n, n);
end
