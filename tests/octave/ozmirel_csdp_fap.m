function [pval, dval] = ozmirel_csdp_fap(C, k, p, mE)
%OZMIREL_CSDP_FAP  The FAP relaxation of ozmirel_fap solved by csdp.
%
%   [pval, dval] = ozmirel_csdp_fap(C, k, p, mE) solves max <-C, X> s.t.
%   X(i,i) = 1, X(p) = -1/(k-1) on the first mE positions of p (1-based
%   linear indices above the diagonal) and X(p) - s = -1/(k-1) with a slack
%   s >= 0 on the others, X PSD. The relaxation's minimum is -pval.
  n = rows(C); nE = numel(p); mI = nE - mE; m = n + nE;
  A = cell(m, 2); b = [ones(n, 1); -ones(nE, 1) / (k - 1)];
  for i = 1:n, A{i, 1} = full(sparse(i, i, 1, n, n)); end
  for t = 1:nE
    [i, j] = ind2sub([n n], p(t));
    A{n + t, 1} = full(sparse([i j], [j i], [0.5 0.5], n, n));
    if t > mE, A{n + t, 2} = -((1:mI)' == t - mE); end
  end
  if mI > 0
    [pval, dval, status] = ozmirel_csdp({-C, zeros(mI, 1)}, A, b, [n, -mI]);
  else
    [pval, dval, status] = ozmirel_csdp({-C}, A(:, 1), b, n);
  end
  assert(status, 0);
end
