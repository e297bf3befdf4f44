function f = bench_fam_theta()
%BENCH_FAM_THETA  Theta number on seeded random graphs G(n, p).
%   Family record for bench_solvers: instance generator, our plug-in call and
%   the same problem in SDPA form (max <J, X>, trace(X) = 1, X_uv = 0 on edges).
  f.name = 'theta';
  f.mex = 'ozmirel_theta';
  f.objective = 'theta number';
  f.full = {{100, 0.1}, {100, 0.5}, {200, 0.1}, {200, 0.5}, {400, 0.1}, {400, 0.5}, ...
            {800, 0.1}, {800, 0.5}};
  f.quick = {{100, 0.1}, {100, 0.5}, {200, 0.1}, {200, 0.5}};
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
end

function r = solve(inst, opts)
  n = inst.n;
  tic;
  [X, S, y, info] = ozmirel_theta(n, inst.m, eye(n) / n, inst.E, opts);
  r.seconds = toc;
  r.info = info;
  r.obj = -info.pobj;
end

function [blocks, b, T] = sdpa(inst)
  n = inst.n; E = inst.E; ne = size(E, 1);
  [i, j] = find(triu(ones(n)));
  T = [zeros(numel(i), 1), ones(numel(i), 1), i, j, ones(numel(i), 1);     % F0 = J
       ones(n, 1), ones(n, 1), (1:n)', (1:n)', ones(n, 1);                 % trace
       (2:ne + 1)', ones(ne, 1), E, ones(ne, 1)];                          % 2 X_uv = 0
  blocks = n;
  b = [1; zeros(ne, 1)];
end
