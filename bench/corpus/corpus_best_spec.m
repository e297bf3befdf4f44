function label = corpus_best_spec(family)
%CORPUS_BEST_SPEC  Label (corpus_opts) of the specified penalty rule at the fixed
%   parameters that needed the fewest iterations over the family's corpus, among
%   the settings that reached every instance and whose neighbours in the sweep
%   (one step of max_mu_itr or of rmu) did too
%   (bench/results/corpus.md, sweep of max_mu_itr in {10, 20, 50, 100, 200} and
%   rmu in {0.3, 0.5, 0.7}).
  switch family
    case 'theta',     label = 'spec/max_mu_itr=50/rmu=0.5';
    case 'thetaplus', label = 'spec/max_mu_itr=10/rmu=0.7';
    case 'biq',       label = 'spec/max_mu_itr=200/rmu=0.3';
    case 'fap',       label = 'spec/max_mu_itr=10/rmu=0.5';
  end
end
