function ok = corpus_slater(inst)
%CORPUS_SLATER  False when a FAP instance has no strictly feasible X.
%   k vertices that must pairwise differ (a k-clique of equality pairs) fix their
%   block of X to (k I - J)/(k-1), which is singular: every feasible X then has
%   the indicator of the clique in its null space, and no feasible X is positive
%   definite. (For k = 2 every equality pair is such a clique.) Without such a
%   clique, a generic convex combination of the assignment matrices that respect
%   the equalities is positive definite here; the other families always have a
%   strictly feasible X (theta: I/n; BIQ: a mixture of all 0/1 vectors).
  ok = true;
  if ! strcmp(inst.family, 'fap') || inst.mE == 0, return; end
  n = inst.n; k = inst.k;
  A = false(n); A(sub2ind([n n], inst.EE(:, 1), inst.EE(:, 2))) = true; A = A | A';
  ok = ! has_clique(A, k, 1:n);
end

function yes = has_clique(A, k, cand)
  % a k-clique inside cand, vertices taken in increasing order
  yes = k <= 0;
  if yes || numel(cand) < k, return; end
  for t = 1:numel(cand)
    v = cand(t);
    rest = cand(t + 1:end); rest = rest(A(v, rest));
    if has_clique(A, k - 1, rest), yes = true; return; end
  end
end
