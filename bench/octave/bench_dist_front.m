function bench_dist_front(csvfile, n, p, reps, ranks)
%BENCH_DIST_FRONT  ozmirel.theta on the seeded G(n, p) through the plug-in and
%   through 'mpi' with each count of ranks, alternating in one run.
%   bench_dist_front(csvfile, n, p, reps, ranks)
%   Defaults: n 300, p 0.1, reps 3, ranks [4]. One row per solve is appended:
%   run,rep,n,p,ranks,seconds,itr,newton_outer,exit,value
  if nargin < 2, n = 300; end
  if nargin < 3, p = 0.1; end
  if nargin < 4, reps = 3; end
  if nargin < 5, ranks = 4; end
  [~, E] = bench_graph(n, p, n);
  A = sparse(E(:, 1), E(:, 2), 1, n, n);
  A = A + A';
  fresh = ! exist(csvfile, 'file');
  fid = fopen(csvfile, 'a');
  if fresh
    fprintf(fid, 'run,rep,n,p,ranks,seconds,itr,newton_outer,exit,value\n');
  end
  runs = [0, ranks(:)'];
  for rep = 1:reps
    for P = runs
      if P == 0
        t = tic; [v, info] = ozmirel.theta(A); s = toc(t); name = 'plugin';
      else
        t = tic; [v, info] = ozmirel.theta(A, 'mpi', P); s = toc(t); name = 'mpi';
      end
      no = 0;
      if isfield(info, 'newton_outer'), no = info.newton_outer; end
      fprintf(fid, '%s,%d,%d,%g,%d,%.3f,%d,%d,%s,%.10g\n', name, rep, n, p, P, s, info.itr, no, ...
              info.exit, v);
      fprintf('%s P=%d rep %d: %.3f s, %d itr (%d newton), %s, %.10g\n', name, P, rep, s, ...
              info.itr, no, info.exit, v);
    end
  end
  fclose(fid);
end
