function [pval, dval] = ozmirel_csdp_biq(C)
%OZMIREL_CSDP_BIQ  The BIQ relaxation of ozmirel_biq solved by csdp.
%
%   [pval, dval] = ozmirel_csdp_biq(C) solves max <-C, X> s.t. X(i,i) = X(i,n)
%   for i < n, X(n,n) = 1, X PSD and X(i,j) >= 0 off the diagonal (a slack
%   s = X(i,j) >= 0 in a diagonal block); the diagonal is nonnegative through
%   X PSD, so this is the same problem. The relaxation's minimum is -pval.
  n = rows(C); [iu, ju] = find(triu(ones(n), 1)); L = numel(iu);
  A = cell(n + L, 2); b = zeros(n + L, 1);
  for i = 1:n - 1
    B = zeros(n); B(i, i) = 1; B(i, n) = -0.5; B(n, i) = -0.5; A{i, 1} = B;
  end
  B = zeros(n); B(n, n) = 1; A{n, 1} = B; b(n) = 1;
  for l = 1:L
    B = zeros(n); B(iu(l), ju(l)) = 0.5; B(ju(l), iu(l)) = 0.5; A{n + l, 1} = B;
    d = zeros(L, 1); d(l) = -1; A{n + l, 2} = d;
  end
  [pval, dval, status] = ozmirel_csdp({-C, zeros(L, 1)}, A, b, [n, -L]);
  assert(status, 0);
end
