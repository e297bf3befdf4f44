function [pval, dval] = ozmirel_csdp_thetaplus(n, E)
%OZMIREL_CSDP_THETAPLUS  Theta-plus of a graph solved by csdp.
%
%   [pval, dval] = ozmirel_csdp_thetaplus(n, E) solves max <J, X> s.t.
%   tr X = 1, X(u,v) = 0 on the edges E (one per row), X PSD, and X(i,j) = s
%   with s >= 0 (a diagonal block) on every other pair i < j.
  m = rows(E) + 1; adj = zeros(n); adj(sub2ind([n n], E(:, 1), E(:, 2))) = 1;
  [iu, ju] = find(triu(1 - adj - adj', 1)); L = numel(iu); A = cell(m + L, 2);
  for k = 1:m - 1
    B = zeros(n); B(E(k, 1), E(k, 2)) = 1; B(E(k, 2), E(k, 1)) = 1; A{k, 1} = B;
  end
  A{m, 1} = eye(n);
  for l = 1:L
    B = zeros(n); B(iu(l), ju(l)) = 0.5; B(ju(l), iu(l)) = 0.5; A{m + l, 1} = B;
    d = zeros(L, 1); d(l) = -1; A{m + l, 2} = d;
  end
  [pval, dval, status] = ozmirel_csdp({ones(n), zeros(L, 1)}, A, ...
                                      [zeros(m - 1, 1); 1; zeros(L, 1)], [n, -L]);
  assert(status, 0);
end
