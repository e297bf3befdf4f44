function o = bench_opts(ftol, family)
%BENCH_OPTS  The solver options of every benchmark run: mu gets patience
%   (max_mu_itr 10; BIQ 50, with less it cycles on these instances) and room
%   (rmu 0.5, mu between 1e-4 and 1e4), the iteration limit is generous;
%   everything else keeps its default (stagnation counts 10, 100, 1000).
  o = struct('ftol', ftol, 'max_mu_itr', 10, 'rmu', 0.5, 'mu_min', 1e-4, 'mu_max', 1e4, ...
             'mxitr', 20000, 'record', 0);
  if nargin > 1 && strcmp(family, 'biq'), o.max_mu_itr = 50; end
end
