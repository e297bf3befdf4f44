function o = corpus_opts(family, label)
%CORPUS_OPTS  The option struct behind a label of the corpus runs.
%   'options'          ozmirel.options(family)
%   'options:FTOL'     ozmirel.options(family, FTOL), e.g. 'options:1e-7'
%   'defaults'         no option fields: the plug-ins' own defaults
%   'readme'           the settings README recommended before ozmirel.options
%   'std/KEY=V/...'   the standard rule (mu_rule absent) with room for mu
%                      (mu_min 1e-4, mu_max 1e4), ftol 1e-6, mxitr 20000 and the
%                      stagnation tests off, then the KEY=V settings on top
%   'options/KEY=V/..' ozmirel.options(family) with the settings on top
  parts = strsplit(label, '/');
  base = strsplit(parts{1}, ':');
  switch base{1}
    case 'options'
      if numel(base) > 1
        o = ozmirel.options(family, str2double(base{2}));
      else
        o = ozmirel.options(family);
      end
    case 'defaults'
      o = struct();
    case 'readme'
      % what README and the benchmark recommended before the option sets (at ftol 1e-6)
      o = struct('ftol', 1e-6, 'mxitr', 20000, 'max_mu_itr', 10, 'rmu', 0.5, 'mu_min', 1e-4, ...
                 'mu_max', 1e4);
      if strcmp(family, 'biq'), o.max_mu_itr = 20; end
    case 'std'
      o = struct('ftol', 1e-6, 'mxitr', 20000, 'mu', 1, 'rmu', 0.5, 'mu_min', 1e-4, ...
                 'mu_max', 1e4, 'max_mu_itr', 50, 'max_itr_stag_lev1', 1e9, ...
                 'max_itr_stag_lev2', 1e9, 'max_itr_stag_lev3', 1e9);
    otherwise
      error('corpus_opts: unknown base %s', parts{1});
  end
  for t = 2:numel(parts)
    kv = strsplit(parts{t}, '=');
    o.(kv{1}) = str2double(kv{2});
  end
end
