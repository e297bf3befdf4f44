function bench_dist_front(csvfile, label, n, p, P, varargin)
%BENCH_DIST_FRONT  One ozmirel.theta solve of the seeded G(n, p) (bench_graph,
%   seed n) from the front door: the plug-in (P = 0) or the solver program
%   under 'mpi', P; further arguments are name/value options of the call
%   (e.g. 'newton', 0 or 'mxitr', 1). One row is appended to csvfile:
%   label,n,p,ranks,seconds,itr,newton_outer,exit,value
%   bench/dist/run_front.sh alternates the runs of several builds.
  warning('off', 'all');
  [~, E] = bench_graph(n, p, n);
  A = sparse(E(:, 1), E(:, 2), 1, n, n);
  A = A + A';
  if P == 0
    t = tic; [v, info] = ozmirel.theta(A, varargin{:}); s = toc(t);
  else
    t = tic; [v, info] = ozmirel.theta(A, 'mpi', P, varargin{:}); s = toc(t);
  end
  no = 0;
  if isfield(info, 'newton_outer'), no = info.newton_outer; end
  fresh = ! exist(csvfile, 'file');
  fid = fopen(csvfile, 'a');
  if fresh
    fprintf(fid, 'label,n,p,ranks,seconds,itr,newton_outer,exit,value\n');
  end
  fprintf(fid, '%s,%d,%g,%d,%.3f,%d,%d,%s,%.10g\n', label, n, p, P, s, info.itr, no, info.exit, v);
  fclose(fid);
end
