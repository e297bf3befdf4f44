function f = bench_fam_fap()
%BENCH_FAM_FAP  SDP relaxation of seeded random frequency assignment problems.
%   n transmitters, k = 4 frequencies, interference graph G(n, 0.3). Each
%   vertex gets a hidden frequency; an edge between vertices of different hidden
%   frequencies is hard with probability 0.2 (X_uv = -1/(k-1): they must differ,
%   and the hidden assignment keeps the relaxation feasible); every other edge is
%   soft, X_uv >= -1/(k-1), with an integer interference cost in 1..10 as C_uv.
%   Minimise <C, X> subject to X_ii = 1 and X PSD.
%   SDPA form: max <-C, X>; the inequality rows X_uv - s = -1/(k-1), s >= 0 in
%   a diagonal block.
  f.name = 'fap';
  f.mex = 'ozmirel_fap';
  f.objective = 'relaxation value (min)';
  f.full = {{50}, {100}, {200}};
  f.quick = {{50}};
  f.make = @make;
  f.solve = @solve;
  f.sdpa = @sdpa;
  f.peer_obj = @(v) -v;
end

function inst = make(args, seed)
  n = args{1}; k = 4;
  [n, E] = bench_graph(n, 0.3, seed);
  hidden = 1 + floor(k * rand(n, 1));
  hard = (hidden(E(:, 1)) != hidden(E(:, 2))) & (rand(size(E, 1), 1) < 0.2);
  EE = E(hard, :); EI = E(!hard, :);
  w = 1 + floor(10 * rand(size(EI, 1), 1));
  C = zeros(n);
  C(sub2ind([n n], EI(:, 1), EI(:, 2))) = w;
  C = C + C';
  inst.name = sprintf('fap%d', n);
  inst.series = 'k=4 p=0.3';
  inst.n = n;
  inst.k = k;
  inst.EE = EE;
  inst.EI = EI;
  inst.C = C;
  inst.m = n + size(EE, 1) + size(EI, 1);
end

function r = solve(inst, opts)
  n = inst.n;
  lin = @(P) (P(:, 1) - 1) + n * (P(:, 2) - 1) + 1;
  pairs = [lin(inst.EE); lin(inst.EI)];
  mE = size(inst.EE, 1); mI = size(inst.EI, 1);
  tic;
  [X, S, y, info] = ozmirel_fap(n, inst.m, inst.k, mE, mI, eye(n), inst.C, pairs, opts);
  r.seconds = toc;
  r.info = info;
  r.obj = info.pobj;
end

function [blocks, b, T] = sdpa(inst)
  n = inst.n; C = inst.C; t = -1 / (inst.k - 1);
  mE = size(inst.EE, 1); mI = size(inst.EI, 1);
  [i, j] = find(triu(C != 0));
  v = -C(sub2ind([n n], i, j));
  re = (n + 1:n + mE)'; ri = (n + mE + 1:n + mE + mI)';
  T = [zeros(numel(i), 1), ones(numel(i), 1), i, j, v;                     % F0 = -C
       (1:n)', ones(n, 1), (1:n)', (1:n)', ones(n, 1);                     % X_ii = 1
       re, ones(mE, 1), inst.EE, 0.5 * ones(mE, 1);                        % X_uv = t
       ri, ones(mI, 1), inst.EI, 0.5 * ones(mI, 1);                        % X_uv - s = t
       ri, 2 * ones(mI, 1), (1:mI)', (1:mI)', -ones(mI, 1)];
  blocks = [n, -mI];
  b = [ones(n, 1); t * ones(mE + mI, 1)];
end
