function bench_front_limits(out, reps)
%BENCH_FRONT_LIMITS  The front door's limits as a user meets them: 'mpi' threads, max_time.
%
%   bench_front_limits(out, reps)
%
%   out   Markdown file for the tables (default: print only)
%   reps  runs of each timed call, the median reported (default 3)
%
%   1. theta of G(300, 0.1) (seed 3) by the plug-in, by 'mpi', 1 and by
%      'mpi', 4 (one BLAS thread per process unless 'threads' is given),
%      side by side in each round; wall seconds and iterations.
%   2. max_time 20 on G(2000, 0.05) (seed 1) for theta, max-cut (weights 1)
%      and BIQ (round(10 sprandsym(1999, 0.05))): wall seconds of the
%      whole call against the limit, the plug-in's share and the rounding's.
%
%   Run from the repository with the plug-ins on the path, e.g.
%     octave-cli --path build/mex --path bench/octave --eval "bench_front_limits('/tmp/limits.md')"
%   The machine's other load is printed with the results (/proc/loadavg).

  if nargin < 1, out = ''; end
  if nargin < 2, reps = 3; end
  warning('off', 'ozmirel:notConverged');
  lines = {sprintf('load average at the start: %s', strtrim(fileread('/proc/loadavg')))};

  n = 300; rand('seed', 3); [u, v] = find(triu(rand(n) < 0.1, 1)); E = [u v];
  calls = {'plug-in', {}; '''mpi'', 1', {'mpi', 1}; '''mpi'', 4', {'mpi', 4}};
  t = zeros(reps, rows(calls)); itr = zeros(1, rows(calls));
  for r = 1:reps
    for c = 1:rows(calls)
      t0 = tic;
      [~, res] = ozmirel.theta(E, 'n', n, calls{c, 2}{:});
      t(r, c) = toc(t0);
      itr(c) = res.itr;
    end
  end
  lines{end + 1} = '';
  lines{end + 1} = '| theta, G(300, 0.1) | wall s (median) | iterations | ratio to the plug-in |';
  lines{end + 1} = '|---|---|---|---|';
  for c = 1:rows(calls)
    lines{end + 1} = sprintf('| %s | %.2f | %d | %.1f |', calls{c, 1}, median(t(:, c)), itr(c), ...
                             median(t(:, c)) / median(t(:, 1)));
  end

  n = 2000; rand('seed', 1); [u, v] = find(triu(rand(n) < 0.05, 1));
  rand('state', 1); randn('state', 1); Q = round(10 * full(sprandsym(n - 1, 0.05)));
  cases = {'theta', @() ozmirel.theta([u v], 'n', n, 'max_time', 20);
           'max-cut', @() ozmirel.maxcut([u v ones(size(u))], 'max_time', 20);
           'BIQ', @() ozmirel.biq(Q, 'max_time', 20)};
  lines{end + 1} = '';
  lines{end + 1} = '| max_time 20, n = 2000 | whole call, s | plug-in call, s | rounding, s | iterations |';
  lines{end + 1} = '|---|---|---|---|---|';
  for c = 1:rows(cases)
    t0 = tic;
    [~, res] = cases{c, 2}();
    total = toc(t0);
    rounding = NaN;
    if isfield(res, 'rounding'), rounding = res.rounding.seconds; end
    lines{end + 1} = sprintf('| %s | %.2f | %.2f | %.2f | %d |', cases{c, 1}, total, res.time, rounding, res.itr);
  end
  text = strjoin(lines, "\n");
  printf('%s\n', text);
  if ! isempty(out)
    fid = fopen(out, 'w'); fprintf(fid, '%s\n', text); fclose(fid);
  end
end
