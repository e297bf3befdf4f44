function label = corpus_best_rule1(family)
%CORPUS_BEST_RULE1  Label (corpus_opts) of the penalty rule of our own (mu_rule 1)
%   at the parameters that needed the fewest iterations over the family's corpus
%   in the sweep of bench/results/corpus.md.
  switch family
    case {'theta', 'thetaplus', 'fap', 'maxcut'}   % maxcut: FAP's, not swept for it
      label = 'std/mu_rule=1/mu_target=1/mu_band=3/mu_wait=20/mu_smooth=0.05';
    case 'biq'
      label = 'std/mu_rule=1/mu_target=1/mu_band=3/mu_wait=100/mu_smooth=0.05';
  end
end
