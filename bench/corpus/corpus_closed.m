function [val, how] = corpus_closed(inst)
%CORPUS_CLOSED  Value of a corpus instance known without an SDP solver.
%   [val, how] = corpus_closed(inst); val is NaN when there is none.
%   Odd cycles: theta n cos(pi/n) / (1 + cos(pi/n)). Paley graphs: theta sqrt(q);
%   theta-plus too, since alpha <= theta-plus <= theta and the theta optimum of
%   this strongly regular graph is entrywise nonnegative (X = (I + (J-I-A) 2/(1 +
%   sqrt q)) / q). Kneser graphs K(n, k), n >= 2k: theta = alpha = C(n-1, k-1)
%   (Lovasz; Erdos-Ko-Rado), so theta-plus is the same. Other structured graphs:
%   the linear program over their association scheme (corpus_scheme_lp).
  val = NaN; how = '';
  if ! any(strcmp(inst.family, {'theta', 'thetaplus'})), return; end
  name = inst.name; t = sscanf(name(2:end), '%d_')';
  switch name(1)
    case 'C'
      val = t * cos(pi / t) / (1 + cos(pi / t)); how = 'closed form n cos(pi/n)/(1+cos(pi/n))';
    case 'P'
      val = sqrt(t); how = 'closed form sqrt(q)';
    case 'K'
      val = nchoosek(t(1) - 1, t(2) - 1); how = 'closed form binomial(n-1 k-1)';
    case {'J', 'H'}
      val = corpus_scheme_lp(inst.R, inst.edge_classes, strcmp(inst.family, 'thetaplus'));
      how = 'LP over the association scheme (glpk)';
  end
end
