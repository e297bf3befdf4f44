function [n, E] = bench_graph(n, p, seed)
%BENCH_GRAPH  Seeded G(n, p): E lists each edge once as [u v], u < v, 1-based.
  rand('state', seed);
  A = triu(rand(n) < p, 1);
  [u, v] = find(A);
  E = [u, v];
end
