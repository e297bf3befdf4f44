function f = bench_fam_biq()
%BENCH_FAM_BIQ  Nonnegative SDP relaxation of seeded BiqMac-style BQPs.
%   Instances in the style of the bqp set of the BiqMac library (Beasley's
%   generator): min x'Qx over x in {0,1}^n, Q symmetric with density 0.1 and
%   integer entries uniform in [-100, 100], diagonal included. Lifted cost of
%   order N = n + 1: C = [Q 0; 0 0] (x_i^2 = x_i puts Q_ii on Y_ii).
%   SDPA form: max <-C, X>, X_ii - X_iN = 0, X_NN = 1, X PSD, and X_ij >= 0
%   for i < j < N through a diagonal block (the other entries are nonnegative
%   already: diagonal of a PSD matrix, and X_iN = X_ii).
  f.name = 'biq';
  f.mex = 'ozmirel_biq';
  f.objective = 'relaxation bound (min)';
  f.full = {{50}, {100}, {250}};
  f.quick = {{50}};
  f.make = @make;
  f.solve = @solve;
  f.sdpa = @sdpa;
  f.peer_obj = @(v) -v;
end

function inst = make(args, seed)
  n = args{1};
  rand('state', seed);
  U = triu(rand(n) < 0.1) .* round(200 * rand(n) - 100);
  Q = U + triu(U, 1)';
  N = n + 1;
  C = zeros(N);
  C(1:n, 1:n) = Q;
  inst.name = sprintf('bqp%d', n);
  inst.series = 'density 0.1';
  inst.n = N;
  inst.m = N;
  inst.C = C;
  inst.peer_m = N + n * (n - 1) / 2;
end

function r = solve(inst, opts)
  N = inst.n;
  tic;
  [X, S, y, Z, info] = ozmirel_biq(eye(N), inst.C, opts);
  r.seconds = toc;
  r.info = info;
  r.obj = info.pobj;
end

function [blocks, b, T] = sdpa(inst)
  N = inst.n; n = N - 1; C = inst.C;
  [i, j] = find(triu(C != 0));
  v = -C(sub2ind([N N], i, j));
  [pu, pv] = find(triu(ones(n), 1)); np = numel(pu);
  rows = (N + 1:N + np)';
  T = [zeros(numel(i), 1), ones(numel(i), 1), i, j, v;                     % F0 = -C
       (1:n)', ones(n, 1), (1:n)', (1:n)', ones(n, 1);                     % X_ii ...
       (1:n)', ones(n, 1), (1:n)', N * ones(n, 1), -0.5 * ones(n, 1);      % ... - X_iN = 0
       N, 1, N, N, 1;                                                      % X_NN = 1
       rows, ones(np, 1), pu, pv, 0.5 * ones(np, 1);                       % X_ij - s = 0
       rows, 2 * ones(np, 1), (1:np)', (1:np)', -ones(np, 1)];
  blocks = [N, -np];
  b = [zeros(n, 1); 1; zeros(np, 1)];
end
