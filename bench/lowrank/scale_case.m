function scale_case(kind, n, param, threads, tol, max_itr, out)
%SCALE_CASE  One large low-rank max-cut run: appends a markdown row to out.
%   Peak memory is the process's VmHWM after the solve less its VmRSS before
%   the solve (the graph already built): the solve's own working set.
  W = lowrank_bench_graph(kind, n, param, 1);
  rss0 = proc_kb('VmRSS');
  t0 = tic;
  [V, y, info] = ozmirel_maxcut_lowrank(W, struct('threads', threads, 'tol', tol, 'max_itr', max_itr));
  t = toc(t0);
  peak = proc_kb('VmHWM') - rss0;
  m = nnz(W) / 2;
  model = (11 * n * info.rank + 3 * 2 * m) * 8 / 1024;   % kB: O(n r + |E|) doubles
  fid = fopen(out, 'a');
  fprintf(fid, '| %s | %d | %d | %d | %.0e | %.2f | %.3f | %.10g | %.10g | %.1e | %s | %.2g | %s | %d | %d | %d | %.0f | %.0f |\n', ...
          kind, n, m, threads, tol, t, info.seconds_bound, -info.pobj, -info.bound, info.gap, ...
          info.bound_kind, info.bound_failure_prob, info.exit, info.itr, info.cg, info.rank, ...
          peak / 1024, model / 1024);
  fclose(fid);
  printf('%s n %d threads %d: %.2f s, %s, gap %.1e, %s, rank %d, peak %.0f MB\n', kind, n, threads, t, ...
         info.exit, info.gap, info.bound_kind, info.rank, peak / 1024);
end

function kb = proc_kb(field)
  txt = fileread('/proc/self/status');
  tok = regexp(txt, [field ':\s*(\d+)'], 'tokens', 'once');
  kb = str2double(tok{1});
end
