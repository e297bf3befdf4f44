function [red, P] = corpus_fap_merge(inst)
%CORPUS_FAP_MERGE  Facial reduction of a FAP instance with k = 2.
%   [red, P] = corpus_fap_merge(inst)
%   With k = 2 an equality pair X_uv = -1 and X_uu = X_vv = 1 force x_v = -x_u
%   for the Gram vectors of any feasible X, so every feasible X is P Y P' with
%   P(v, a) = s_v when v lies in component a of the equality graph (s_v = +-1,
%   alternating along equality pairs) and Y of the order of the component count
%   with unit diagonal. The inequalities X_uv >= -1 hold for every PSD X with
%   unit diagonal, so with k = 2 they are redundant and dropped. The reduced
%   problem min <P' C P, Y>, diag Y = 1, Y PSD has the same value, has Y = I as
%   a strictly feasible point, and is again a FAP instance (no listed pairs).
%   An equality graph with an odd cycle has no feasible X (error).
  if inst.k != 2, error('corpus_fap_merge: k must be 2'); end
  n = inst.n;
  A = sparse(inst.EE(:, 1), inst.EE(:, 2), 1, n, n); A = A + A';
  comp = zeros(n, 1); s = zeros(n, 1); nc = 0;
  for v0 = 1:n
    if comp(v0), continue; end
    nc += 1; comp(v0) = nc; s(v0) = 1; queue = v0;
    while ! isempty(queue)
      u = queue(1); queue(1) = [];
      for w = find(A(:, u))'
        if ! comp(w)
          comp(w) = nc; s(w) = -s(u); queue(end + 1) = w;
        elseif s(w) != -s(u)
          error('corpus_fap_merge: the equality pairs contain an odd cycle: infeasible');
        end
      end
    end
  end
  P = full(sparse((1:n)', comp, s, n, nc));
  red = inst;
  red.name = [inst.name '_merged'];
  red.n = nc; red.C = P' * inst.C * P; red.C = (red.C + red.C') / 2;
  red.EE = zeros(0, 2); red.EI = zeros(0, 2); red.mE = 0; red.mI = 0;
  red.pairs = zeros(0, 1); red.m = nc;
end
