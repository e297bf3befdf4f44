function val = corpus_scheme_lp(R, edge_classes, nonneg)
%CORPUS_SCHEME_LP  Theta (or theta-plus) of a graph in an association scheme by an LP.
%   val = corpus_scheme_lp(R, edge_classes, nonneg)
%   R            n-by-n class of every pair (0 on the diagonal), a symmetric
%                association scheme whose classes edge_classes are the edges
%   nonneg       true: theta-plus (X >= 0 entrywise)
%   The programs are invariant under the scheme's automorphisms, so averaging an
%   optimal X over them keeps it optimal: X = sum_c x_c A_c with A_c the 0/1
%   matrix of class c. Then tr X = n x_0 = 1, X_uv = 0 on edges is x_c = 0 for
%   the edge classes, <J, X> = sum_c x_c n v_c (v_c the valency), and X is PSD
%   when sum_c x_c P(j, c) >= 0 on every common eigenspace j, P(j, c) the
%   eigenvalue of A_c there. P comes from the eigenvectors of one generic
%   combination of the A_c (its eigenspaces are the common ones), grouped by value.
  n = rows(R); cls = unique(R(:))'; nc = numel(cls);
  rand('state', 7); w = rand(1, nc);
  M = zeros(n);
  for c = 1:nc, M += w(c) * (R == cls(c)); end
  [V, L] = eig((M + M') / 2); L = diag(L);
  tol = 1e-8 * max(1, max(abs(L)));
  start = [1; find(diff(L) > tol) + 1]; stop = [start(2:end) - 1; n];
  P = zeros(numel(start), nc);
  for j = 1:numel(start)
    Vj = V(:, start(j):stop(j));
    for c = 1:nc
      P(j, c) = trace(Vj' * (R == cls(c)) * Vj) / columns(Vj);
    end
  end
  if numel(start) > nc
    error('corpus_scheme_lp: %d eigenspaces for %d classes: not a scheme', numel(start), nc);
  end
  P(abs(P) < 1e-9 * max(abs(P(:)))) = 0;   % rounding noise upsets the simplex
  val_c = arrayfun(@(c) sum(R(1, :) == c), cls);
  obj = n * val_c(:);
  Aeq = [1, zeros(1, nc - 1)]; beq = 1 / n;
  fix = ismember(cls, edge_classes);
  Aeq = [Aeq; eye(nc)(fix, :)]; beq = [beq; zeros(nnz(fix), 1)];
  A = [Aeq; P]; b = [beq; zeros(rows(P), 1)];
  ctype = [repmat('S', 1, rows(Aeq)), repmat('L', 1, rows(P))];
  lb = -ones(nc, 1); if nonneg, lb(:) = 0; end   % |x_c| <= x_0 for a PSD X; 1 is loose
  param.msglev = 0; param.presol = 0; param.scale = 0;
  [x, val, status] = glpk(obj, A, b, lb, [], ctype, repmat('C', 1, nc), -1, param);
  if status != 0, error('corpus_scheme_lp: glpk status %d', status); end
end
