function f = bench_fam_thetaplus()
%BENCH_FAM_THETAPLUS  Theta-plus on seeded random graphs G(n, p).
%   SDPA form: the theta program plus X_uv >= 0 on every non-edge, written as
%   X_uv - s_uv = 0 with s in a diagonal (nonnegative) block; the diagonal and
%   the edge entries need no sign row. m = 1 + n(n-1)/2 whatever p is.
  f.name = 'thetaplus';
  f.mex = 'ozmirel_thetaplus';
  f.objective = 'theta-plus number';
  f.full = {{100, 0.1}, {100, 0.5}, {200, 0.1}, {200, 0.5}};
  f.quick = {{100, 0.1}};
  f.make = @make;
  f.solve = @solve;
  f.sdpa = @sdpa;
  f.peer_obj = @(v) v;
end

function inst = make(args, seed)
  [n, p] = deal(args{:});
  [n, E] = bench_graph(n, p, seed);
  inst.name = sprintf('G(%d;%.1f)', n, p);
  inst.series = sprintf('p=%.1f', p);
  inst.n = n;
  inst.m = size(E, 1) + 1;
  inst.E = E;
  inst.peer_m = 1 + n * (n - 1) / 2;
end

function r = solve(inst, opts)
  n = inst.n;
  tic;
  [X, S, y, Z, info] = ozmirel_thetaplus(n, inst.m, eye(n) / n, inst.E, opts);
  r.seconds = toc;
  r.info = info;
  r.obj = -info.pobj;
end

function [blocks, b, T] = sdpa(inst)
  n = inst.n; E = inst.E; ne = size(E, 1);
  A = false(n); A(sub2ind([n n], E(:, 1), E(:, 2))) = true;
  [fu, fv] = find(triu(!A, 1)); nf = numel(fu);
  [i, j] = find(triu(ones(n)));
  rows = (ne + 2:ne + 1 + nf)';
  T = [zeros(numel(i), 1), ones(numel(i), 1), i, j, ones(numel(i), 1);     % F0 = J
       ones(n, 1), ones(n, 1), (1:n)', (1:n)', ones(n, 1);                 % trace
       (2:ne + 1)', ones(ne, 1), E, ones(ne, 1);                           % 2 X_uv = 0
       rows, ones(nf, 1), fu, fv, 0.5 * ones(nf, 1);                       % X_uv - s = 0
       rows, 2 * ones(nf, 1), (1:nf)', (1:nf)', -ones(nf, 1)];
  blocks = [n, -nf];
  b = [1; zeros(ne + nf, 1)];
end
