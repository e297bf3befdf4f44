function [val, how] = corpus_selfref(inst)
%CORPUS_SELFREF  Reference of a BIQ instance too large for the peers.
%   ozmirel_biq at ftol 1e-8 (max_mu_itr 200, rmu 0.3), and a lower bound from
%   its multipliers: for every feasible X (tr X <= n, since X_ii = X_in <= 1),
%   <C, X> = y_n + <S_c, X> + <Z_+, X> >= y_n + n min(0, lambda_min(S_c)) with
%   Z_+ = max(Z, 0) and S_c = C - sum_i y_i B_i - Z_+. val is the primal value;
%   how records the bound and its distance.
  N = inst.n; C = inst.C;
  o = struct('ftol', 1e-8, 'mxitr', 100000, 'max_mu_itr', 200, 'rmu', 0.3, 'mu_min', 1e-4, ...
             'mu_max', 1e4, 'max_itr_stag_lev1', 1e9, 'max_itr_stag_lev2', 1e9, ...
             'max_itr_stag_lev3', 1e9);
  [X, S, y, Z, info] = ozmirel_biq(eye(N), C, o);
  B = diag([y(1:N - 1); y(N)]);
  B(1:N - 1, N) = -y(1:N - 1) / 2; B(N, 1:N - 1) = -y(1:N - 1)' / 2;
  Sc = C - B - max(Z, 0); Sc = (Sc + Sc') / 2;
  lb = y(N) + N * min(0, min(eig(Sc)));
  val = info.pobj;
  how = sprintf('ozmirel at ftol 1e-8 (%s); dual bound %.10g is %.1e below', info.exit, lb, ...
                (val - lb) / abs(val));
end
