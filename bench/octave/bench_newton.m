function out = bench_newton(graphs, peers, limit)
%BENCH_NEWTON  Theta with and without the Newton phase, beside csdp.
%   out = bench_newton(graphs, peers, limit) solves theta of each graph,
%   a row {name, n, E} of the cell graphs (default: G(1000, 0.01) and
%   G(2000, 0.05) with rand('seed', 1), the hub graph K_{1,99}), under
%   ozmirel.options('theta') with newton 0 and 1, and by csdp when peers is
%   true (default), each under limit seconds (default 3000). Run it with one
%   BLAS thread (OPENBLAS_NUM_THREADS=1) for the one-thread figures. A row:
%   {name, n, m, label, itr, seconds, exit, value}, printed as it comes.
  if nargin < 1 || isempty(graphs)
    graphs = {random_graph(1000, 0.01, 1); random_graph(2000, 0.05, 1); ...
              {'hub100', 100, [ones(99, 1), (2:100)']}};
  end
  if nargin < 2, peers = true; end
  if nargin < 3, limit = 3000; end
  out = {};
  for g = 1:rows_of(graphs)
    [name, n, E] = graphs{g}{:};
    m = size(E, 1) + 1;
    for nw = [0, 1]
      o = ozmirel.options('theta'); o.newton = nw; o.max_time = limit;
      t0 = tic;
      [~, ~, ~, info] = ozmirel_theta(n, m, eye(n) / n, E, o);
      out(end + 1, :) = {name, n, m, sprintf('newton=%d', nw), info.itr, toc(t0), ...
                          info.exit, -info.pobj};
      print_row(out(end, :));
    end
    if peers
      file = [tempname() '.dat-s'];
      [I, J] = find(triu(ones(n)));
      T0 = [zeros(numel(I), 1), ones(numel(I), 1), I, J, ones(numel(I), 1)];
      Te = [(1:m - 1)', ones(m - 1, 1), E(:, 1), E(:, 2), ones(m - 1, 1)];
      Tt = [m * ones(n, 1), ones(n, 1), (1:n)', (1:n)', ones(n, 1)];
      bench_sdpa_write(file, n, [zeros(m - 1, 1); 1], [T0; Te; Tt]);
      r = bench_peer('csdp', file, limit, 1);
      delete(file);
      out(end + 1, :) = {name, n, m, 'csdp', NaN, r.seconds, r.status, r.obj};
      print_row(out(end, :));
    end
  end
end

function g = random_graph(n, p, seed)
  rand('seed', seed);
  [u, v] = find(triu(rand(n) < p, 1));
  g = {sprintf('G(%d,%g)', n, p), n, [u, v]};
end

function k = rows_of(c)
  k = size(c, 1);
end

function print_row(r)
  printf('%-12s n %5d m %7d %-9s itr %6d %9.2f s %-12s %.9f\n', r{:});
end
