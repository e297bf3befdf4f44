function [pval, dval] = ozmirel_csdp_maxcut(W)
%OZMIREL_CSDP_MAXCUT  The max-cut relaxation of ozmirel_maxcut solved by csdp.
%
%   [pval, dval] = ozmirel_csdp_maxcut(W) solves max <L/4, X> s.t. X(i,i) = 1,
%   X PSD, with L = diag(sum(W, 2)) - W: the SDP upper bound on the maximum
%   cut, -pobj of ozmirel_maxcut.
  n = rows(W);
  L = diag(sum(W, 2)) - W;
  A = cell(n, 1);
  for i = 1:n
    B = zeros(n); B(i, i) = 1; A{i} = B;
  end
  [pval, dval, status] = ozmirel_csdp({L / 4}, A, ones(n, 1), n);
  assert(status, 0);
end
