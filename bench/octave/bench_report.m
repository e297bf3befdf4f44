function bench_report(outdir, rawdir)
%BENCH_REPORT  Markdown tables and gnuplot PNGs from the raw CSVs of one run.
%   bench_report(outdir, rawdir) reads rawdir/{solvers,threads,split,routes,
%   gateways,memory,kernel}.csv and rawdir/machine.md (any may be missing) and
%   writes into outdir: solvers.md, threads.md, profile.md, gateways.md,
%   memory.md, kernel.md, summary.md (the targets, checked), and the plots
%   time_<family>.png and profile_shares.png. Medians are over the repeats.
  machine = '';
  if exist(fullfile(rawdir, 'machine.md'), 'file')
    machine = fileread(fullfile(rawdir, 'machine.md'));
  end
  checks = {};
  f = fullfile(rawdir, 'solvers.csv');
  if exist(f, 'file')
    t = bench_read_csv(f);
    [txt, checks] = solver_tables(t, checks);
    put(fullfile(outdir, 'solvers.md'), ['# Solvers against csdp and sdpa\n\n' machine '\n' ...
        solver_preamble() txt]);
    time_plots(t, outdir, rawdir);
  end
  f = fullfile(rawdir, 'threads.csv');
  if exist(f, 'file') && exist(fullfile(rawdir, 'solvers.csv'), 'file')
    put(fullfile(outdir, 'threads.md'), ['# Theta with the BLAS on one thread and on all cores\n\n' ...
        machine '\n' thread_table(bench_read_csv(fullfile(rawdir, 'solvers.csv')), ...
        bench_read_csv(f))]);
  end
  txt = '';
  f = fullfile(rawdir, 'split.csv');
  if exist(f, 'file')
    [s, checks] = split_table(bench_read_csv(f), checks);
    txt = [txt s];
    share_plot(bench_read_csv(f), outdir, rawdir);
  end
  f = fullfile(rawdir, 'routes.csv');
  if exist(f, 'file'), txt = [txt routes_table(bench_read_csv(f))]; end
  if ! isempty(txt)
    put(fullfile(outdir, 'profile.md'), ['# Where the time of an iteration goes\n\n' machine '\n' txt]);
  end
  f = fullfile(rawdir, 'gateways.csv');
  if exist(f, 'file')
    put(fullfile(outdir, 'gateways.md'), ['# Eigen gateways against Octave\n\n' machine '\n' ...
        gateway_table(bench_read_csv(f))]);
  end
  f = fullfile(rawdir, 'memory.csv');
  if exist(f, 'file')
    [s, checks] = memory_table(bench_read_csv(f), checks);
    put(fullfile(outdir, 'memory.md'), ['# Peak memory of one solve\n\n' machine '\n' s]);
  end
  f = fullfile(rawdir, 'kernel.json');
  if exist(f, 'file')
    put(fullfile(outdir, 'kernel.md'), ['# Kernel benchmarks (Google Benchmark)\n\n' machine '\n' ...
        kernel_table(f)]);
  end
  s = '| target | case | value | met |\n|---|---|---|---|\n';
  for i = 1:numel(checks)
    c = checks{i};
    s = [s sprintf('| %s | %s | %s | %s |\n', c{:})];
  end
  put(fullfile(outdir, 'summary.md'), ['# Targets, checked on this run\n\n' machine '\n' s]);
end

% ---- helpers ----------------------------------------------------------------------------
function put(file, txt)
  fid = fopen(file, 'w');
  fprintf(fid, '%s', strrep(txt, '\n', "\n"));
  fclose(fid);
end

function s = esc(s)
  s = strrep(s, '|', '\|');
end

function v = med(t, mask, col)
  x = bench_num(t.(col)(mask));
  x = x(! isnan(x));
  if isempty(x), v = NaN; else, v = median(x); end
end

function k = first(mask)
  k = find(mask, 1);
end

function s = fmt_s(x)
  if isnan(x), s = '—';
  elseif x < 10, s = sprintf('%.2f', x);
  else, s = sprintf('%.0f', x); end
end

function s = solver_preamble()
  s = ['Our plug-ins run with `max_mu_itr` 10 (BIQ: 50), `rmu` 0.5, `mu_min` 1e-4, ' ...
       '`mu_max` 1e4, `mxitr` 20000 and the other options at their defaults ' ...
       '(stagnation counts 10, 100, 1000), from X0 = I/n (theta, theta-plus) or I. ' ...
       'A cell gives wall seconds (median of the repeats), iterations, the ' ...
       'objective and how the run ended (opt: optimality test; stag: a stagnation ' ...
       'test, errmax within 10, 100 or 1000 times ftol; max: iteration limit). ' ...
       'Peers: `csdp` and `sdpa` on the same problem in SDPA sparse format ' ...
       '(writing the file is not timed), objective the mean of their primal and dual ' ...
       'values, wall time limit 600 s. ' ...
       '"rel. diff" is |ours - peer| / max(1, |peer|) against the faster peer that ' ...
       'finished; "peer / ours" is that peer''s time over ours (above 1: we are faster). ' ...
       'm is the number of constraint rows of our formulation; the peers'' own count ' ...
       '(sign rows of the nonnegative variants included) is in brackets where it differs.\n\n'];
end

function s = exit_word(e)
  switch e
    case 'optimal', s = 'opt';
    case 'stagnated', s = 'stag';
    case 'exceed max iteration', s = 'max';
    otherwise, s = e;
  end
end

function [txt, checks] = solver_tables(t, checks)
  txt = '';
  fams = unique(t.family, 'stable');
  for fi = 1:numel(fams)
    fam = fams{fi};
    F = strcmp(t.family, fam);
    insts = unique(t.instance(F), 'stable');
    % order rows by n, then by instance name
    ns = cellfun(@(i) str2double(t.n{first(F & strcmp(t.instance, i))}), insts);
    [~, o] = sortrows([ns(:), (1:numel(insts))']); insts = insts(o);
    txt = [txt sprintf('## %s\n\n', fam)];
    txt = [txt '| instance | n | m | ftol 1e-4: s, itr, objective | ftol 1e-6: s, itr, objective | csdp: s, objective | sdpa: s, objective | rel. diff 1e-4 / 1e-6 | peer / ours 1e-4 / 1e-6 |\n'];
    txt = [txt '|---|---|---|---|---|---|---|---|---|\n'];
    notes = {};
    for ii = 1:numel(insts)
      I = F & strcmp(t.instance, insts{ii});
      k = first(I);
      m = t.m{k}; pm = t.peer_m{k};
      if ! strcmp(m, pm), m = sprintf('%s (%s)', m, pm); end
      cell_ours = {}; ours_s = [NaN NaN]; ours_obj = [NaN NaN];
      for q = 1:2
        solver = {'ozmirel-1e-04', 'ozmirel-1e-06'}{q};
        J = I & strcmp(t.solver, solver);
        k = first(J);
        if isempty(k) || ! any(strcmp(t.status{k}, {'optimal', 'stagnated', 'exceed max iteration'}))
          st = ''; if ! isempty(k), st = t.status{k}; end
          cell_ours{q} = ['— ' st];
          continue;
        end
        ours_s(q) = med(t, J, 'seconds');
        ours_obj(q) = str2double(t.obj{k});
        cell_ours{q} = sprintf('%s, %s, %.8g, %s', fmt_s(ours_s(q)), t.itr{k}, ours_obj(q), ...
                               exit_word(t.status{k}));
      end
      cell_peer = {}; peer_s = [NaN NaN]; peer_obj = [NaN NaN];
      for q = 1:2
        solver = {'csdp', 'sdpa'}{q};
        J = I & strcmp(t.solver, solver);
        k = first(J);
        if isempty(k), cell_peer{q} = '—'; continue; end
        if strcmp(t.status{k}, 'ok')
          peer_s(q) = med(t, J, 'seconds');
          peer_obj(q) = str2double(t.obj{k});
          cell_peer{q} = sprintf('%s, %.8g', fmt_s(peer_s(q)), peer_obj(q));
        elseif strcmp(t.status{k}, 'timeout')
          cell_peer{q} = 'timeout (600 s)';
        else
          notes{end + 1} = sprintf('%s, %s: %s', insts{ii}, solver, t.status{k});
          cell_peer{q} = sprintf('skipped [%d]', numel(notes));
        end
      end
      [ps, pq] = min(peer_s);
      if isnan(ps)
        diffs = '—'; ratios = '—';
      else
        ref = peer_obj(pq);
        d = abs(ours_obj - ref) / max(1, abs(ref));
        diffs = sprintf('%.1e / %.1e', d(1), d(2));
        r = ps ./ ours_s;
        ratios = sprintf('%.2g / %.2g (%s)', r(1), r(2), {'csdp', 'sdpa'}{pq});
        nn = str2double(t.n{first(I)});
        if strcmp(fam, 'theta') && nn >= 200
          checks{end + 1} = {'theta, n >= 200: faster peer / ours at ftol 1e-6 >= 10', insts{ii}, ...
                             sprintf('%.2g', r(2)), yesno(r(2) >= 10)};
          checks{end + 1} = {'theta, n >= 200: objective within 1e-5 relative of the peer', ...
                             insts{ii}, sprintf('%.1e', d(2)), yesno(d(2) <= 1e-5)};
        end
      end
      if strcmp(fam, 'theta') && isnan(ps) && str2double(t.n{first(I)}) >= 200
        checks{end + 1} = {'theta, n >= 200: faster peer / ours at ftol 1e-6 >= 10', insts{ii}, ...
                           'no peer finished', 'not measured'};
      end
      txt = [txt sprintf('| %s | %s | %s | %s | %s | %s | %s | %s | %s |\n', insts{ii}, ...
             t.n{first(I)}, m, cell_ours{1}, cell_ours{2}, cell_peer{1}, cell_peer{2}, diffs, ratios)];
    end
    txt = [txt '\n'];
    for i = 1:numel(notes)
      txt = [txt sprintf('[%d] %s\n\n', i, esc(notes{i}))];
    end
    txt = [txt sprintf('![time against n](time_%s.png)\n\n', fam)];
  end
end

function s = yesno(b)
  if b, s = 'yes'; else, s = '**no**'; end
end

function s = thread_table(all, one)
  s = ['Theta rows of the solver table, run again in a second Octave with ' ...
       '`OPENBLAS_NUM_THREADS=1` (the peers too: `sdpa -numThreads 1`); the ' ...
       'all-cores columns are those of the solver table. Peers are rerun only ' ...
       'where their all-cores run took at most 30 s (quick: 10 s), to keep the suite ' ...
       'within its hour. Cells: median wall seconds.\n\n'];
  thr = unique(all.threads(strcmp(all.family, 'theta')));
  s = [s sprintf('| instance | ozmirel 1e-4: %s / 1 | ozmirel 1e-6: %s / 1 | speed-up of %s threads (1e-6) | csdp: %s / 1 | sdpa: %s / 1 |\n', ...
       thr{1}, thr{1}, thr{1}, thr{1}, thr{1})];
  s = [s '|---|---|---|---|---|---|\n'];
  insts = unique(one.instance(strcmp(one.family, 'theta')), 'stable');
  ns = cellfun(@(i) str2double(one.n{first(strcmp(one.instance, i))}), insts);
  [~, o] = sortrows([ns(:), (1:numel(insts))']); insts = insts(o);
  for ii = 1:numel(insts)
    c = {};
    sp = '—';
    for solver = {'ozmirel-1e-04', 'ozmirel-1e-06', 'csdp', 'sdpa'}
      A = strcmp(all.family, 'theta') & strcmp(all.instance, insts{ii}) & strcmp(all.solver, solver{1});
      B = strcmp(one.family, 'theta') & strcmp(one.instance, insts{ii}) & strcmp(one.solver, solver{1});
      a = NaN; b = NaN;
      ka = first(A); kb = first(B);
      if ! isempty(ka) && ! strncmp(all.status{ka}, 'skip', 4) && ! strcmp(all.status{ka}, 'timeout'), a = med(all, A, 'seconds'); end
      if ! isempty(kb) && ! strncmp(one.status{kb}, 'skip', 4) && ! strncmp(one.status{kb}, 'not rerun', 9) ...
         && ! strcmp(one.status{kb}, 'timeout'), b = med(one, B, 'seconds'); end
      c{end + 1} = sprintf('%s / %s', fmt_s(a), fmt_s(b));
      if strcmp(solver{1}, 'ozmirel-1e-06') && ! isnan(a) && ! isnan(b), sp = sprintf('%.2f', b / a); end
    end
    s = [s sprintf('| %s | %s | %s | %s | %s | %s |\n', insts{ii}, c{1}, c{2}, sp, c{3}, c{4})];
  end
  s = [s '\n'];
end

function [s, checks] = split_table(t, checks)
  s = ['## Shares of the iteration time\n\n' ...
       'One solve per row by `bench/kernel/ozmirel_profile split` (the core library ' ...
       'with `dsyevx_` and `dsyrk_` interposed and timed; nothing in the core changed), ' ...
       'ftol 1e-6 with the solver table''s settings and an iteration cap (the `cap` ' ...
       'column); all cores unless the threads column says 1. Iteration time runs ' ...
       'from the last allocation before the iteration to the first release after it, ' ...
       'so it includes the one-off setup and finishing passes (O(n^2) each). ' ...
       '"other" is everything but `dsyevx_` and `dsyrk_`: the dual step, A^T(y), the ' ...
       'W pass, eigenvector scaling, the primal-step pass of the projection, the ' ...
       'measures. Medians over the repeats (`reps`). Eigenpairs: per iteration, mean ' ...
       '(median, min-max). The last column counts allocations made inside the ' ...
       'iteration: the design allows none.\n\n' ...
       '| family | instance | threads | cap | reps | itr, exit | ms / iteration | dsyevx | dsyrk | other | eigenpairs | allocations in iteration |\n' ...
       '|---|---|---|---|---|---|---|---|---|---|---|---|\n'];
  keys = strcat(t.family, '|', t.n, '|', t.threads);
  [u, iu] = unique(keys, 'stable');
  for i = 1:numel(u)
    K = strcmp(keys, u{i}); k = iu(i);
    if strcmp(t.exit{k}, 'plug-in core not built'), continue; end
    e = med(t, K, 'eig_share'); r = med(t, K, 'rk_share'); o = med(t, K, 'other_share');
    thr = t.threads{k}; if strcmp(thr, '0'), thr = 'all'; end
    s = [s sprintf('| %s | %s | %s | %s | %d | %s, %s | %.1f | %.1f%% | %.1f%% | %.1f%% | %s (%s, %s-%s) | %s |\n', ...
         t.family{k}, t.instance{k}, thr, t.cap{k}, sum(K), t.itr{k}, exit_word(t.exit{k}), ...
         med(t, K, 'per_iter_ms'), 100 * e, 100 * r, 100 * o, t.neig_mean{k}, t.neig_median{k}, ...
         t.neig_min{k}, t.neig_max{k}, t.callocs_in_iteration{k})];
    nn = str2double(t.n{k});
    if nn >= 400
      checks{end + 1} = {'n >= 400: other than dsyevx and dsyrk at most 10% of iteration time', ...
                         sprintf('%s %s, threads %s', t.family{k}, t.instance{k}, thr), ...
                         sprintf('%.1f%%', 100 * o), yesno(o <= 0.10)};
    end
    checks{end + 1} = {'no allocation inside the iteration', ...
                       sprintf('%s %s, threads %s', t.family{k}, t.instance{k}, thr), ...
                       t.callocs_in_iteration{k}, yesno(strcmp(t.callocs_in_iteration{k}, '0'))};
  end
  s = [s '\n![shares](profile_shares.png)\n\n'];
end

function s = routes_table(t)
  s = ['## Projection routes on the matrices the iteration hands in\n\n' ...
       'The matrices handed to `dsyevx_` at iterations 2, 10, 30, 100 and 300 of the ' ...
       'solves above, each projected by three routes (median of 5 calls, 3 from n = 1600): ' ...
       'the windowed `dsyevx_` of `OzmirelPROJ` (exactly the iteration''s call), ' ...
       'the full `dsyevd_` of `OzmirelPROJFEIG` (it picks the smaller side ' ...
       'itself), and `dsyevr_` on the same window (1e-12, 1e15] with its workspace ' ...
       'by query, then the same scaling and `dsyrk_`. Agreement: ||S - S_dsyevx||_F / ' ...
       '||S_dsyevx||_F. Eigenpairs: kept by the window route, and by the full route ' ...
       '(its side).\n\n' ...
       '| snapshot | n | threads | eigenpairs window / full | dsyevx ms | dsyevd ms | dsyevr ms | dsyevd / dsyevx | dsyevr / dsyevx | S diff dsyevd | S diff dsyevr |\n' ...
       '|---|---|---|---|---|---|---|---|---|---|---|\n'];
  for k = 1:numel(t.file)
    thr = t.threads{k}; if strcmp(thr, '0'), thr = 'all'; end
    s = [s sprintf('| %s %s | %s | %s | %s / %s (%s) | %.1f | %.1f | %.1f | %s | %s | %s | %s |\n', ...
         t.family{k}, t.file{k}, t.n{k}, thr, t.neig_window{k}, t.neig_full{k}, t.side_full{k}, ...
         1e3 * str2double(t.dsyevx_s{k}), 1e3 * str2double(t.dsyevd_s{k}), ...
         1e3 * str2double(t.dsyevr_s{k}), t.dsyevd_over_dsyevx{k}, t.dsyevr_over_dsyevx{k}, ...
         t.S_diff_dsyevd{k}, t.S_diff_dsyevr{k})];
  end
  s = [s '\n'];
end

function s = gateway_table(t)
  s = ['Seeded dense symmetric Gaussian matrices; median of 3 calls of each side, ' ...
       'alternating, in one Octave. "ratio" is our time over Octave''s (below 1: ' ...
       'we are faster). Value diff: largest eigenvalue difference over the largest ' ...
       '|eigenvalue|; residuals ||A V - V D||_F / ||A||_F. `eigrange` runs with ' ...
       '`abstol` 0 (LAPACK''s own default tolerance); `eigfew` and `eigs` with tol ' ...
       '1e-10 and 20 Lanczos vectors.\n\n' ...
       '| ours | Octave | n | case | count | ours s | Octave s | ratio | value diff | residual ours | residual Octave | status |\n' ...
       '|---|---|---|---|---|---|---|---|---|---|---|---|\n'];
  for k = 1:numel(t.gateway)
    s = [s sprintf('| %s | %s | %s | %s | %s | %.4f | %.4f | %.2f | %s | %s | %s | %s |\n', ...
         t.gateway{k}, t.octave{k}, t.n{k}, t.case{k}, t.count{k}, str2double(t.ours_s{k}), ...
         str2double(t.octave_s{k}), str2double(t.ratio{k}), t.value_diff{k}, t.resid_ours{k}, ...
         t.resid_octave{k}, esc(t.status{k}))];
  end
  s = [s '\n'];
end

function [s, checks] = memory_table(t, checks)
  s = ['One solve per row by `bench/kernel/ozmirel_profile memory` (no Octave in the ' ...
       'process), capped at the iterations shown: the peak is reached in the first ' ...
       'one. Baseline: resident memory just before the solve, after a small ' ...
       'projection has started the BLAS (its threads and buffers) and with the ' ...
       'instance built. Solve: peak resident memory minus the baseline. Design: the ' ...
       'n-by-n double buffers one solve needs, times 8 n^2 bytes (theta: X, S, ' ...
       'A^T(y), W, Wwork, the eigenvectors, Sneg; BIQ: those, Z and the scaled ' ...
       'cost C_s).\n\n' ...
       '| family | instance | threads | itr | buffers | design MB | baseline MB | peak MB | solve MB | solve / design | allocations in iteration |\n' ...
       '|---|---|---|---|---|---|---|---|---|---|---|\n'];
  for k = 1:numel(t.family)
    thr = t.threads{k}; if strcmp(thr, '0'), thr = 'all'; end
    s = [s sprintf('| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n', t.family{k}, ...
         t.instance{k}, thr, t.itr{k}, t.buffers{k}, t.design_MB{k}, t.baseline_MB{k}, ...
         t.peak_MB{k}, t.solve_MB{k}, t.ratio{k}, t.callocs_in_iteration{k})];
    r = str2double(t.ratio{k});
    checks{end + 1} = {'peak memory of a solve at most 1.2 times the design''s buffers', ...
                       sprintf('%s %s, threads %s', t.family{k}, t.instance{k}, thr), ...
                       sprintf('%.2f', r), yesno(r <= 1.2)};
  end
  s = [s '\n'];
end

function s = kernel_table(file)
  d = jsondecode(fileread(file));
  b = d.benchmarks;
  if isstruct(b), b = num2cell(b); end
  s = ['Median of 3 repetitions, real time. Projection benchmarks: BM_<route>/n/percent, ' ...
       'percent the share of eigenvalues inside the window on a seeded matrix with known ' ...
       'spectrum. BM_DsyevxWorkspace/n/percent/q: `dsyevx_` alone with lwork = 8n (q = 0, ' ...
       'the size ProjWork holds) or the size a workspace query returns (q = 1).\n\n' ...
       '| benchmark | time | unit | eigenpairs | lwork / n |\n|---|---|---|---|---|\n'];
  for i = 1:numel(b)
    r = b{i};
    if ! isfield(r, 'aggregate_name') || ! strcmp(r.aggregate_name, 'median'), continue; end
    name = strrep(r.run_name, '/real_time', '');
    neig = ''; lw = '';
    if isfield(r, 'neig'), neig = sprintf('%g', r.neig); end
    if isfield(r, 'lwork_per_n'), lw = sprintf('%g', r.lwork_per_n); end
    s = [s sprintf('| %s | %.3g | %s | %s | %s |\n', name, r.real_time, r.time_unit, neig, lw)];
  end
  s = [s '\n'];
end

% ---- plots --------------------------------------------------------------------------------
function time_plots(t, outdir, rawdir)
  fams = unique(t.family, 'stable');
  for fi = 1:numel(fams)
    fam = fams{fi};
    F = strcmp(t.family, fam);
    series = unique(t.series(F), 'stable');
    plots = {};
    colours = {'#1b9e77', '#386cb0', '#e6ab02', '#d95f02'};
    solvers = {'ozmirel-1e-04', 'ozmirel-1e-06', 'csdp', 'sdpa'};
    for vi = 1:numel(solvers)
      solver = solvers(vi);
      for si = 1:numel(series)
        S = F & strcmp(t.solver, solver{1}) & strcmp(t.series, series{si});
        insts = unique(t.instance(S), 'stable');
        xy = [];
        for ii = 1:numel(insts)
          I = S & strcmp(t.instance, insts{ii});
          k = first(I);
          if any(strcmp(t.status{k}, {'ok', 'optimal', 'stagnated', 'exceed max iteration'}))
            xy(end + 1, :) = [str2double(t.n{k}), med(t, I, 'seconds')];
          end
        end
        if isempty(xy), continue; end
        xy = sortrows(xy);
        dat = fullfile(rawdir, sprintf('plot_%s_%s_%d.dat', fam, solver{1}, si));
        dlmwrite(dat, xy, ' ');
        label = solver{1};
        if numel(series) > 1, label = sprintf('%s, %s', solver{1}, series{si}); end
        plots{end + 1} = sprintf(['''%s'' using 1:2 with linespoints lw 2 lc rgb ''%s'' ' ...
                                  'dt %d pt %d title ''%s'''], dat, colours{vi}, si, 4 + 2 * si, label);
      end
    end
    if isempty(plots), continue; end
    gp = fullfile(rawdir, sprintf('plot_%s.gp', fam));
    fid = fopen(gp, 'w');
    fprintf(fid, 'set terminal pngcairo size 900,600\nset output ''%s''\n', ...
            fullfile(outdir, sprintf('time_%s.png', fam)));
    fprintf(fid, 'set logscale xy\nset xlabel ''n''\nset ylabel ''wall seconds''\n');
    fprintf(fid, 'set title ''%s: time against n (median)''\nset key left top\nset grid\n', fam);
    fprintf(fid, 'plot %s\n', strjoin(plots, ', \\\n  '));
    fclose(fid);
    system(sprintf('gnuplot %s', gp));
  end
end

function share_plot(t, outdir, rawdir)
  keys = strcat(t.family, '|', t.n, '|', t.threads);
  [u, iu] = unique(keys, 'stable');
  dat = fullfile(rawdir, 'plot_shares.dat');
  fid = fopen(dat, 'w');
  for i = 1:numel(u)
    K = strcmp(keys, u{i}); k = iu(i);
    if strcmp(t.exit{k}, 'plug-in core not built'), continue; end
    thr = t.threads{k}; if strcmp(thr, '0'), thr = 'all'; end
    fprintf(fid, '"%s n=%s (%s)" %.4f %.4f %.4f\n', t.family{k}, t.n{k}, thr, ...
            100 * med(t, K, 'eig_share'), 100 * med(t, K, 'rk_share'), 100 * med(t, K, 'other_share'));
  end
  fclose(fid);
  gp = fullfile(rawdir, 'plot_shares.gp');
  fid = fopen(gp, 'w');
  fprintf(fid, 'set terminal pngcairo size 1000,600\nset output ''%s''\n', ...
          fullfile(outdir, 'profile_shares.png'));
  fprintf(fid, ['set style data histograms\nset style histogram rowstacked\n' ...
                'set style fill solid 0.8 border -1\nset boxwidth 0.7\nset yrange [0:100]\n' ...
                'set ylabel ''share of iteration time (%%)''\nset xtics rotate by -30\n' ...
                'set key outside right\nset title ''Where an iteration''''s time goes''\n']);
  fprintf(fid, 'plot ''%s'' using 2:xtic(1) title ''dsyevx'', '''' using 3 title ''dsyrk'', '''' using 4 title ''other''\n', dat);
  fclose(fid);
  system(sprintf('gnuplot %s', gp));
end
