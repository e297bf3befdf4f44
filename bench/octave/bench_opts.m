function o = bench_opts(ftol)
%BENCH_OPTS  The solver options of every benchmark run: mu gets patience
%   (max_mu_itr 10) and room (rmu 0.5, mu between 1e-4 and 1e4), the iteration
%   limit is generous; everything else keeps its default.
  o = struct('ftol', ftol, 'max_mu_itr', 10, 'rmu', 0.5, 'mu_min', 1e-4, 'mu_max', 1e4, ...
             'mxitr', 20000, 'record', 0);
end
