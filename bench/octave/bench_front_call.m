function bench_front_call(tag, csvfile, reps)
%BENCH_FRONT_CALL  The whole front-door call ozmirel.theta(E, 'n', n) against the plug-in alone.
%   bench_front_call(tag, csvfile, reps) times, on G(200; 0.5) and hub(100),
%   the whole call (options, the solve, the certified bound, the stable set),
%   the plug-in ozmirel_theta alone with the options the call hands it, and
%   ozmirel.stable_set on the call's X, and the call's overhead: its wall
%   time less res.time (the plug-in call inside it); reps rounds (default 5),
%   each a row tag,graph,round,front_s,plugin_s,stable_s,overhead_s,itr,value
%   appended to csvfile
%   (value in full precision, to compare builds bit for bit). Run it from two
%   builds in turn (each Octave with that build's mex folder first on the
%   path) to compare them side by side; medians in bench/results/front_call.md.
  if nargin < 3, reps = 5; end
  graphs = struct('name', {}, 'n', {}, 'E', {}, 'inner', {});
  [n, E] = bench_graph(200, 0.5, 1);
  graphs(end + 1) = struct('name', 'G(200;0.5)', 'n', n, 'E', E, 'inner', 1);
  graphs(end + 1) = struct('name', 'hub(100)', 'n', 100, 'E', [ones(99, 1), (2:100)'], 'inner', 9);
  ozmirel.theta(graphs(2).E, 'n', graphs(2).n);   % every file loaded before the clock runs
  fresh = ~exist(csvfile, 'file');
  fid = fopen(csvfile, 'a');
  if fresh, fprintf(fid, 'tag,graph,round,front_s,plugin_s,stable_s,overhead_s,itr,value\n'); end
  for r = 1:reps
    for g = graphs
      o = ozmirel.options('theta');
      o.bound = 1;
      o.report_mu = 1;
      m = size(g.E, 1) + 1;
      tf = zeros(1, g.inner); tp = tf; ts = tf; to = tf;
      for q = 1:g.inner   % the median of several for the short solves
        t0 = tic; [value, res] = ozmirel.theta(g.E, 'n', g.n); tf(q) = toc(t0);
        to(q) = tf(q) - res.time;
        t0 = tic; [~, ~, ~, ~] = ozmirel_theta(g.n, m, eye(g.n) / g.n, g.E, o); tp(q) = toc(t0);
        t0 = tic; ozmirel.stable_set(g.n, g.E, res.X, res.bound); ts(q) = toc(t0);
      end
      fprintf(fid, '%s,%s,%d,%.6f,%.6f,%.6f,%.6f,%d,%.17g\n', tag, g.name, r, median(tf), ...
              median(tp), median(ts), median(to), res.itr, value);
      printf('%-6s %-11s round %d: front %.4f s, plug-in %.4f s, stable set %.4f s, overhead %.4f s, %d itr\n', ...
             tag, g.name, r, median(tf), median(tp), median(ts), median(to), res.itr);
    end
  end
  fclose(fid);
end
