function label = corpus_best_std(family)
%CORPUS_BEST_STD  Label (corpus_opts) of the standard penalty rule at the fixed
%   parameters that needed the fewest iterations over the family's corpus, among
%   the settings that reached every instance and whose neighbours in the sweep
%   (one step of max_mu_itr or of rmu) did too
%   (bench/results/corpus.md, sweep of max_mu_itr in {10, 20, 50, 100, 200} and
%   rmu in {0.3, 0.5, 0.7}).
  switch family
    case 'theta',     label = 'std/max_mu_itr=50/rmu=0.5';
    case 'thetaplus', label = 'std/max_mu_itr=10/rmu=0.7';
    case 'biq',       label = 'std/max_mu_itr=200/rmu=0.3';
    case 'fap',       label = 'std/max_mu_itr=10/rmu=0.5';
    case 'maxcut',    label = 'std/max_mu_itr=10/rmu=0.5';   % bench/results/maxcut_set.md
  end
end
