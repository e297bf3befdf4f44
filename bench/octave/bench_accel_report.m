function bench_accel_report(raw, out, mode)
%BENCH_ACCEL_REPORT  Markdown tables of the accel_*.csv files of bench_accel.
%   One table per family: iterations, median seconds and exit of the plain and
%   the accelerated runs at rho 1.6 and 1, and the speed-up of the accelerated
%   rho-1 run over the faster plain run; then the memory the method adds and,
%   when bench/results/accel_notes.md exists, that discussion verbatim.
  fid = fopen(out, 'w');
  fprintf(fid, '# Anderson acceleration (accel = 1) against the plain iteration\n\n');
  root = fileparts(fileparts(fileparts(mfilename('fullpath'))));
  [~, commit] = system(sprintf('git -C "%s" rev-parse --short HEAD 2>/dev/null', root));
  [~, cpu] = system('lscpu | sed -n "s/^Model name: *//p"');
  fprintf(fid, '- mode %s, commit %s, %s, %d cores (nproc), shared\n', mode, strtrim(commit), ...
          strtrim(cpu), nproc());
  fprintf(fid, '- one thread (OPENBLAS_NUM_THREADS=1), GNU Octave %s, %s\n', version(), date());
  fprintf(fid, '\n- options: ftol 1e-6, max_mu_itr 50, rmu 0.5, mu in [1e-4, 1e4], mxitr 50000, no stagnation stop\n\n');
  files = dir(fullfile(raw, 'accel*.csv'));
  T = [];
  for k = 1:numel(files)
    T = append_rows(T, read_rows(fullfile(raw, files(k).name)));
  end
  for fam = {'theta', 'thetaplus', 'biq', 'fap', 'hamming'}
    if isempty(T) || ! any(strcmp(T.family, fam{1})), continue; end
    fprintf(fid, '## %s\n\n', fam{1});
    fprintf(fid, '| instance | plain rho 1.6: itr, cpu s | plain rho 1: itr, cpu s | accel rho 1.6: itr, cpu s | accel rho 1: itr, cpu s | exits | speed-up itr / cpu s |\n');
    fprintf(fid, '|---|---|---|---|---|---|---|\n');
    infam = strcmp(T.family, fam{1});
    names = unique(T.instance(infam), 'stable');
    for k = 1:numel(names)
      sel = infam & strcmp(T.instance, names{k});
      cell_of = @(a, r) pick(T, sel, a, r);
      [i1, s1, e1] = cell_of(0, 1.6); [i2, s2, e2] = cell_of(0, 1);
      [i3, s3, e3] = cell_of(1, 1.6); [i4, s4, e4] = cell_of(1, 1);
      ex = setdiff(unique({e1, e2, e3, e4}), {'-'});
      bi = min(i1, i2); bs = min(s1, s2);
      fprintf(fid, '| %s | %s | %s | %s | %s | %s | %.1f / %.1f |\n', names{k}, run_cell(i1, s1), ...
              run_cell(i2, s2), run_cell(i3, s3), run_cell(i4, s4), strjoin(ex, ', '), ...
              bi / i4, bs / s4);
    end
    fprintf(fid, '\n');
  end
  fprintf(fid, '## Memory added (accel = 1)\n\n');
  fprintf(fid, ['State length len = n(n+1)/2 (V, packed upper triangle), plus n(n+1)/2 when ' ...
                'rho ~= 1 (mu X), plus m (A(Z)) in theta-plus and BIQ. Buffers: 2 accel_mem ' ...
                'columns of len floats (the differences), 4 vectors of len doubles, m doubles ' ...
                'and O(accel_mem^2). With rho = 1, accel_mem = 5: (5 + 4) len doubles, about ' ...
                '4.5 n-by-n matrices of doubles (theta, FAP; theta-plus and BIQ add 9 m doubles).\n\n']);
  fprintf(fid, '| n | one n-by-n matrix | added, theta/FAP, rho 1, memory 5 | added, rho 1.6 |\n|---|---|---|---|\n');
  for n = [100, 200, 400, 512, 800, 1024]
    d = n * (n + 1) / 2;
    fprintf(fid, '| %d | %.1f MB | %.1f MB | %.1f MB |\n', n, 8 * n^2 / 1e6, 9 * d * 8 / 1e6, ...
            9 * 2 * d * 8 / 1e6);
  end
  fprintf(fid, '\n');
  notes = fullfile(fileparts(out), 'accel_notes.md');
  if exist(notes, 'file')
    fprintf(fid, '%s', fileread(notes));
  end
  fclose(fid);
end

function c = run_cell(itr, s)
  if isnan(itr), c = 'not run'; else, c = sprintf('%d, %.2f', itr, s); end
end

function [itr, s, ex] = pick(T, sel, accel, rho)
  r = find(sel & T.accel == accel & abs(T.rho - rho) < 1e-9, 1);
  if isempty(r), itr = NaN; s = NaN; ex = '-'; return; end
  itr = T.itr(r); s = T.cpu(r); ex = T.exit{r};
end

function T = read_rows(f)
  fid = fopen(f); fgetl(fid);
  C = textscan(fid, '%s %s %f %f %f %f %s %f %f %f', 'Delimiter', ',');
  fclose(fid);
  T = struct('family', {C{1}}, 'instance', {C{2}}, 'accel', C{3}, 'mem', C{4}, 'rho', C{5}, ...
             'itr', C{6}, 'exit', {C{7}}, 'obj', C{8}, 'seconds', C{9}, 'cpu', C{10});
end

function T = append_rows(T, U)
  if isempty(T), T = U; return; end
  for f = fieldnames(U)'
    T.(f{1}) = [T.(f{1}); U.(f{1})];
  end
end
