function bench_solvers(mode, threads, csvfile, families, only_ref)
%BENCH_SOLVERS  Our four solvers against csdp and sdpa on seeded instances.
%   bench_solvers(mode, threads, csvfile, families, only_ref)
%   mode      'full' or 'quick' (the instance lists of each family record)
%   threads   BLAS threads this Octave runs with (set by the caller through
%             OPENBLAS_NUM_THREADS before Octave starts); the peers get the same
%   csvfile   one row per run is appended here
%   families  cell of family names (bench_fam_<name>.m)
%   only_ref  optional CSV of an earlier pass: peers are rerun only on the
%             instances where that pass's run of the same peer took at most
%             the peer_rerun seconds below (the budget of the threads table)
%
% Our plug-in runs at ftol 1e-4 and 1e-6 with the settings of bench_opts; a peer
% runs once per instance under a wall-time limit. Repeats: 3 when the first run
% took less than the repeat threshold, else 1 (each row carries its repeat).
% A peer is skipped, with the reason in the status column, when its m-by-m
% Schur matrix (8 m^2 bytes) would not fit in memory, or when the m^3 scaling
% of its largest finished run of the same family predicts more than the limit.
  if nargin < 5, only_ref = ''; end
  quick = strcmp(mode, 'quick');
  limit = 600; rep_ours = 60; rep_peer = 20; peer_rerun = 30;
  if quick, limit = 120; rep_peer = 0; peer_rerun = 10; end
  mem = memory_bytes();
  ref = [];
  if ! isempty(only_ref), ref = bench_read_csv(only_ref); end
  tmp = tempname(); mkdir(tmp);
  fresh = ! exist(csvfile, 'file');
  fid = fopen(csvfile, 'a');
  if fresh
    fprintf(fid, 'mode,family,instance,series,n,m,peer_m,threads,solver,rep,seconds,itr,obj,gap,pinf,dinf,status\n');
  end
  for fi = 1:numel(families)
    fam = feval(['bench_fam_' families{fi}]);
    list = fam.full; if quick, list = fam.quick; end
    insts = cellfun(@(a) fam.make(a, 1), list);
    peer_m = arrayfun(@(s) peer_size(s), insts);
    [~, order] = sort(peer_m);
    have = exist(fam.mex, 'file') == 3;
    done = struct('csdp', [], 'sdpa', []);   % [m seconds] of finished peer runs
    for ii = order
      inst = insts(ii);
      row = @(solver, rep, sec, itr, obj, gap, pinf, dinf, status) fprintf(fid, ...
            '%s,%s,%s,%s,%d,%d,%d,%d,%s,%d,%.6g,%d,%.12g,%.3g,%.3g,%.3g,%s\n', mode, fam.name, ...
            csv_safe(inst.name), csv_safe(inst.series), inst.n, inst.m, peer_m(ii), threads, ...
            solver, rep, sec, itr, obj, gap, pinf, dinf, csv_safe(status));
      % ---- our plug-in ----------------------------------------------------------
      for ftol = [1e-4, 1e-6]
        solver = sprintf('ozmirel-%.0e', ftol);
        if ! have
          row(solver, 1, NaN, 0, NaN, NaN, NaN, NaN, 'plug-in not built');
          continue;
        end
        nrep = 3;
        for rep = 1:nrep
          r = fam.solve(inst, bench_opts(ftol, fam.name));
          i = r.info;
          row(solver, rep, r.seconds, i.itr, r.obj, i.gap, i.pinf, i.dinf, i.exit);
          if rep == 1 && r.seconds >= rep_ours, nrep = 1; break; end
        end
        fflush(fid);
        printf('%-10s %-12s %-14s %8.2f s %6d itr  %.10g  %s\n', fam.name, inst.name, solver, ...
               r.seconds, i.itr, r.obj, i.exit);
      end
      % ---- peers ------------------------------------------------------------------
      file = '';
      for peer = {'csdp', 'sdpa'}
        peer = peer{1};
        m = peer_m(ii);
        need = 8 * m^2;
        d = done.(peer);
        skip = '';
        if need > mem
          skip = sprintf('skipped: the m-by-m matrix needs %.0f GB and the machine has %.0f GB', ...
                         need / 2^30, mem / 2^30);
        elseif ! isempty(d)
          [~, k] = max(d(:, 1));
          pred = d(k, 2) * (m / d(k, 1))^3;
          if pred > limit
            skip = sprintf('skipped: predicted %.0f s > %d s limit (m^3 from m=%d)', ...
                           pred, limit, d(k, 1));
          end
        end
        if isempty(skip) && ! isempty(ref)
          s = ref_seconds(ref, fam.name, inst.name, peer);
          if ! (s <= peer_rerun)
            skip = sprintf('not rerun: %.0f s on all cores > %d s budget of this table', ...
                           s, peer_rerun);
          end
        end
        if ! isempty(skip)
          row(peer, 1, NaN, 0, NaN, NaN, NaN, NaN, skip);
          printf('%-10s %-12s %-14s %s\n', fam.name, inst.name, peer, skip);
          continue;
        end
        if isempty(file)
          file = fullfile(tmp, [fam.name '.dat-s']);
          [blocks, b, T] = fam.sdpa(inst);
          bench_sdpa_write(file, blocks, b, T);
        end
        nrep = 3;
        for rep = 1:nrep
          r = bench_peer(peer, file, limit, threads);
          row(peer, rep, r.seconds, 0, fam.peer_obj(r.obj), NaN, NaN, NaN, r.status);
          if rep == 1 && (r.seconds >= rep_peer || ! strcmp(r.status, 'ok')), nrep = 1; break; end
        end
        fflush(fid);
        printf('%-10s %-12s %-14s %8.2f s          %.10g  %s\n', fam.name, inst.name, peer, ...
               r.seconds, fam.peer_obj(r.obj), r.status);
        if strcmp(r.status, 'ok'), done.(peer)(end + 1, :) = [m, r.seconds]; end
      end
      if ! isempty(file), delete(file); end
    end
  end
  fclose(fid);
  rmdir(tmp);
end

function s = csv_safe(s)
  s = strrep(s, ',', ';');
end

function m = peer_size(inst)
  if isfield(inst, 'peer_m'), m = inst.peer_m; else, m = inst.m; end
end

function s = ref_seconds(t, family, instance, solver)
  k = find(strcmp(t.family, family) & strcmp(t.instance, instance) & strcmp(t.solver, solver) ...
           & strcmp(t.rep, '1'), 1);
  s = Inf;
  if ! isempty(k) && strcmp(t.status{k}, 'ok'), s = str2double(t.seconds{k}); end
end

function b = memory_bytes()
  b = Inf;
  txt = fileread('/proc/meminfo');
  t = regexp(txt, 'MemTotal:\s*(\d+)', 'tokens', 'once');
  if ! isempty(t), b = 1024 * str2double(t{1}); end
end
