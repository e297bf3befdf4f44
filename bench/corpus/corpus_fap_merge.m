function [red, P] = corpus_fap_merge(inst)
%CORPUS_FAP_MERGE  Facial reduction of a FAP instance without a strictly feasible X.
%   [red, P] = corpus_fap_merge(inst)
%   The front door's reduction (ozmirel.fap_reduce): with k = 2 the equality
%   pairs merge their vertices (x_v = -x_u) and the inequality pairs are
%   redundant; with k >= 3 a free vertex of an equality k-clique is
%   eliminated (x_c = -(sum of the others)). Every feasible X is P Y P' with
%   Y feasible for the reduced instance red, of the same optimal value, which
%   has a strictly feasible point.
  fr = ozmirel.fap_reduce(inst.n, inst.k, inst.EE, inst.EI, inst.C, 'corpus_fap_merge');
  if ! fr.reduced, error('corpus_fap_merge: %s has nothing to reduce', inst.name); end
  P = fr.P; n = fr.n;
  lin = @(Q) (Q(:, 1) - 1) + n * (Q(:, 2) - 1) + 1;
  red = inst;
  red.name = [inst.name '_merged'];
  red.n = n; red.C = fr.C;
  red.EE = fr.Epairs; red.EI = fr.Ipairs; red.mE = rows(red.EE); red.mI = rows(red.EI);
  red.pairs = [lin(red.EE); lin(red.EI)]; red.m = n + red.mE + red.mI;
end
