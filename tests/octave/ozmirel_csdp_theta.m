function [pval, dval] = ozmirel_csdp_theta(n, E)
%OZMIREL_CSDP_THETA  The theta number of a graph solved by csdp.
%
%   [pval, dval] = ozmirel_csdp_theta(n, E) solves max <J, X> s.t. tr X = 1,
%   X(u,v) = 0 on the edges E (one per row), X PSD; csdp must succeed.
  m = rows(E) + 1;
  A = cell(m, 1);
  for k = 1:m - 1
    B = zeros(n); B(E(k, 1), E(k, 2)) = 1; B(E(k, 2), E(k, 1)) = 1; A{k} = B;
  end
  A{m} = eye(n);
  [pval, dval, status] = ozmirel_csdp({ones(n)}, A, [zeros(m - 1, 1); 1], n);
  assert(status, 0);
end
