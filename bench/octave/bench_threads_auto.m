function rows = bench_threads_auto(csvfile, ns, ps, reps, mxitr, rest)
%BENCH_THREADS_AUTO  ozmirel.theta with threads = 1, all and 0 (automatic), side by side.
%
%   rows = bench_threads_auto(csvfile, ns, ps, reps, mxitr, rest)
%
%   csvfile  one line per solve: n, p, config, threads, rep, itr, seconds, ms per
%            iteration, one-minute load average before the solve
%   ns, ps   orders and edge densities of the seeded G(n, p) (bench_graph, seed 1)
%   reps     repeats; the three configurations alternate inside each repeat,
%            in a rotating order, so that the machine's load hits all alike
%   mxitr    iteration cap ([] for the option set's own: solves to its ftol)
%   rest     seconds of pause before each solve (default 1), so that the BLAS
%            threads of a many-thread solve are asleep before the next one
%
%   "all" is the thread count the BLAS had when Octave started (all cores
%   unless OPENBLAS_NUM_THREADS says otherwise). Prints a table of medians:
%   seconds per configuration, ms per iteration, and the automatic choice
%   against the faster of the other two.
%
%   Example:
%     bench_threads_auto('/tmp/t.csv', [100 200 400], [0.1 0.5], 3, 200, 1)

  if nargin < 6, rest = 1; end
  all_threads = ozmirel_blas_threads();
  if all_threads < 1
    error('bench_threads_auto: the loaded BLAS has no thread setting.');
  end
  configs = {'one', 1; 'all', all_threads; 'auto', 0};
  % with an iteration cap every solve stops by mxitr, as meant: no warning each time
  state = warning('off', 'ozmirel:notConverged');
  restore_warning = onCleanup(@() warning(state));
  fid = fopen(csvfile, 'w');
  fprintf(fid, 'n,p,config,threads,rep,itr,seconds,ms_per_itr,load1\n');
  rows = [];
  for n = ns
    for p = ps
      [~, E] = bench_graph(n, p, 1);
      opts = {};
      if ~isempty(mxitr), opts = {'mxitr', mxitr, 'ftol', 1e-14}; end
      t = zeros(reps, 3); it = zeros(reps, 3); used = zeros(reps, 3);
      for r = 1:reps
        order = circshift(1:3, [0, r - 1]);
        for c = order
          pause(rest);
          load1 = sscanf(fileread('/proc/loadavg'), '%f', 1);
          [~, res] = ozmirel.theta(E, 'threads', configs{c, 2}, opts{:});
          t(r, c) = res.time; it(r, c) = res.itr; used(r, c) = res.threads;
          fprintf(fid, '%d,%.1f,%s,%d,%d,%d,%.4f,%.4f,%.2f\n', n, p, configs{c, 1}, res.threads, r, ...
                  res.itr, res.time, 1000 * res.time / res.itr, load1);
          fflush(fid);
        end
      end
      med = median(t, 1); per = median(1000 * t ./ it, 1);
      rows = [rows; n, p, med, per, used(1, 3), med(3) / min(med(1:2))]; %#ok<AGROW>
      fprintf('G(%d;%.1f): one %.3f s, all %.3f s, auto %.3f s (%d threads) | ms/itr %.2f %.2f %.2f | auto/best %.3f\n', ...
              n, p, med, used(1, 3), per, med(3) / min(med(1:2)));
    end
  end
  fclose(fid);
  fprintf('\n| instance | one thread s | %d threads s | auto s (threads) | ms/itr one / all | auto / faster |\n|---|---|---|---|---|---|\n', all_threads);
  for k = 1:size(rows, 1)
    fprintf('| G(%d;%.1f) | %.3f | %.3f | %.3f (%d) | %.2f / %.2f | %.3f |\n', rows(k, 1), rows(k, 2), ...
            rows(k, 3), rows(k, 4), rows(k, 5), rows(k, 9), rows(k, 6), rows(k, 7), rows(k, 10));
  end
end
