function [blocks, b, T, to_ref] = corpus_sdpa(inst)
%CORPUS_SDPA  One corpus instance in SDPA sparse form, for csdp and sdpa.
%   [blocks, b, T, to_ref] = corpus_sdpa(inst): the problem max <F0, X>,
%   <F_i, X> = b_i, X in the cone of blocks (the triplets of bench_sdpa_write);
%   to_ref maps the peer's optimal value of that problem to the corpus value
%   (theta, theta-plus, the minimum of BIQ and FAP, the max-cut bound).
%   Theta: of the two equivalent forms the one with fewer rows. Edge form: max
%   <J, X>, tr X = 1, X_uv = 0 on edges (|E| + 1 rows). Non-edge form, written as
%   the dual side min c'x, F(x) = sum x_i F_i - F0 PSD: X = E_nn + sum_i<n d_i
%   (E_ii - E_nn) + sum over non-edges x_uv (E_uv + E_vu), minimise -2 sum x_uv,
%   so that theta = 1 - value (n - 1 + non-edges rows). Theta-plus: the non-edge
%   form with x_uv >= 0 in a diagonal block.
%   BIQ and FAP costs above 1e4 are divided by a power of ten s (to_ref
%   multiplies back).
  n = inst.n;
  switch inst.family
    case {'theta', 'thetaplus'}
      E = inst.E; ne = rows(E);
      A = false(n); A(sub2ind([n n], E(:, 1), E(:, 2))) = true;
      [fu, fv] = find(triu(! A, 1)); nf = numel(fu);
      plus = strcmp(inst.family, 'thetaplus');
      if ! plus && ne + 1 <= n - 1 + nf
        [i, j] = find(triu(ones(n)));
        T = [zeros(numel(i), 1), ones(numel(i), 1), i, j, ones(numel(i), 1);   % F0 = J
             ones(n, 1), ones(n, 1), (1:n)', (1:n)', ones(n, 1);               % trace
             (2:ne + 1)', ones(ne, 1), E, ones(ne, 1)];                        % 2 X_uv = 0
        blocks = n; b = [1; zeros(ne, 1)];
        to_ref = @(v) v;
      else
        d = (1:n - 1)'; xr = (n:n - 1 + nf)';
        T = [0, 1, n, n, -1;                                                   % F0 = -E_nn
             d, ones(n - 1, 1), d, d, ones(n - 1, 1);                          % d_i: E_ii
             d, ones(n - 1, 1), n * ones(n - 1, 1), n * ones(n - 1, 1), -ones(n - 1, 1);
             xr, ones(nf, 1), fu, fv, ones(nf, 1)];                            % x_uv
        blocks = n;
        if plus
          T = [T; xr, 2 * ones(nf, 1), (1:nf)', (1:nf)', ones(nf, 1)];        % x_uv >= 0
          blocks = [n, -nf];
        end
        b = [zeros(n - 1, 1); -2 * ones(nf, 1)];
        to_ref = @(v) 1 - v;
      end
    case 'biq'
      N = n; k = N - 1; [C, s] = peer_scale(inst.C);
      [i, j] = find(triu(C != 0));
      v = -C(sub2ind([N N], i, j));
      [pu, pv] = find(triu(ones(k), 1)); np = numel(pu);
      rows_ = (N + 1:N + np)';
      T = [zeros(numel(i), 1), ones(numel(i), 1), i, j, v;                      % F0 = -C
           (1:k)', ones(k, 1), (1:k)', (1:k)', ones(k, 1);                      % X_ii ...
           (1:k)', ones(k, 1), (1:k)', N * ones(k, 1), -0.5 * ones(k, 1);       % ... - X_iN = 0
           N, 1, N, N, 1;                                                       % X_NN = 1
           rows_, ones(np, 1), pu, pv, 0.5 * ones(np, 1);                       % X_ij - s = 0
           rows_, 2 * ones(np, 1), (1:np)', (1:np)', -ones(np, 1)];
      blocks = [N, -np];
      b = [zeros(k, 1); 1; zeros(np, 1)];
      to_ref = @(v) -s * v;
    case 'fap'
      [C, s] = peer_scale(inst.C); t = -1 / (inst.k - 1); mE = inst.mE; mI = inst.mI;
      [i, j] = find(triu(C != 0));
      v = -C(sub2ind([n n], i, j));
      re = (n + 1:n + mE)'; ri = (n + mE + 1:n + mE + mI)';
      T = [zeros(numel(i), 1), ones(numel(i), 1), i, j, v;                      % F0 = -C
           (1:n)', ones(n, 1), (1:n)', (1:n)', ones(n, 1);                      % X_ii = 1
           re, ones(mE, 1), inst.EE, 0.5 * ones(mE, 1);                         % X_uv = t
           ri, ones(mI, 1), inst.EI, 0.5 * ones(mI, 1)];                        % X_uv - s = t
      blocks = n;
      if mI > 0
        T = [T; ri, 2 * ones(mI, 1), (1:mI)', (1:mI)', -ones(mI, 1)];
        blocks = [n, -mI];
      end
      b = [ones(n, 1); t * ones(mE + mI, 1)];
      to_ref = @(v) -s * v;
    case 'maxcut'
      % max <L/4, X>, X_ii = 1: the max-cut bound itself
      [W, s] = peer_scale(inst.W); L = diag(sum(W, 2)) - W;
      [i, j] = find(triu(L != 0));
      T = [zeros(numel(i), 1), ones(numel(i), 1), i, j, L(sub2ind([n n], i, j)) / 4;
           (1:n)', ones(n, 1), (1:n)', (1:n)', ones(n, 1)];
      blocks = n; b = ones(n, 1);
      to_ref = @(v) s * v;
  end
end

% Costs above 1e4 go to the peers divided by a power of ten (sdpa returns 0
% on FAP costs of 1e6); the value scales back exactly.
function [C, s] = peer_scale(C)
  s = 1;
  top = max(abs(C(:)));
  if top > 1e4, s = 10 ^ floor(log10(top)); C = C / s; end
end
