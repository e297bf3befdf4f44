function bench_gset(gset_dir, refs_csv, out_md, repeats)
%BENCH_GSET  The low-rank max-cut engine beside csdp on the G-set, one thread.
%
%   bench_gset(gset_dir, refs_csv, out_md, repeats)
%
%   For each graph: csdp once (OMP_NUM_THREADS=1, OPENBLAS_NUM_THREADS=1, the
%   relaxation written by gset_to_sdpa.py), then ozmirel_maxcut_lowrank
%   `repeats` times on one thread (median time); a markdown table to out_md.
%   Run from this folder with build/mex on the path, under
%   OPENBLAS_NUM_THREADS=1 OMP_NUM_THREADS=1.
  names = {'G1','G2','G3','G4','G5','G11','G12','G13','G14','G15','G16','G17','G22','G43','G48'};
  refs = read_refs(refs_csv);
  here = fileparts(mfilename('fullpath'));
  table = {};
  work = tempname(); mkdir(work);
  for k = 1:numel(names)
    g = names{k};
    file = fullfile(gset_dir, g);
    sdpa = fullfile(work, [g '.dat-s']);
    system(sprintf('python3 %s %s %s', fullfile(here, 'gset_to_sdpa.py'), file, sdpa));
    t0 = tic;
    [~, out] = system(sprintf('OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1 csdp %s', sdpa));
    t_csdp = toc(t0);
    tok = regexp(out, 'Primal objective value: *([-+0-9.eE]+)', 'tokens', 'once');
    v_csdp = str2double(tok{1});
    W = ozmirel.read_biqmac(file, true);
    times = zeros(repeats, 1);
    for rep = 1:repeats
      t0 = tic;
      [V, y, info, cut] = ozmirel_maxcut_lowrank(W, struct('threads', 1));
      times(rep) = toc(t0);
    end
    ref = refs.(g);
    table(end + 1, :) = {g, size(W, 1), nnz(W) / 2, t_csdp, v_csdp, median(times), -info.pobj, ...
                        -info.bound, info.gap, info.bound_kind, ref, -info.bound >= ref, info.exit, ...
                        info.itr, info.cg, info.rank, info.cutval, info.seconds_round};
    printf('%s: csdp %.2f s, lowrank %.3f s (%.1fx), value %.6f bound %.6f ref %.6f %s\n', g, t_csdp, ...
           median(times), t_csdp / median(times), -info.pobj, -info.bound, ref, info.exit);
    fflush(stdout);
  end
  rmdir(work, 's');
  fid = fopen(out_md, 'w');
  fprintf(fid, '| graph | n | edges | csdp s | csdp value | lowrank s (median of %d) | speed-up | value | bound (%s) | rel. gap | published | bound >= published | exit | itr | CG | rank | cut | rounding s |\n', repeats, 'kind');
  fprintf(fid, '|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n');
  for k = 1:size(table, 1)
    r = table(k, :);
    fprintf(fid, '| %s | %d | %d | %.2f | %.6f | %.3f | %.1fx | %.6f | %.6f (%s) | %.1e | %.6g | %s | %s | %d | %d | %d | %d | %.3f |\n', ...
            r{1}, r{2}, r{3}, r{4}, r{5}, r{6}, r{4} / r{6}, r{7}, r{8}, r{10}, r{9}, r{11}, ...
            yesno(r{12}), r{13}, r{14}, r{15}, r{16}, r{17}, r{18});
  end
  fclose(fid);
end

function s = yesno(b)
  if b, s = 'yes'; else, s = 'no'; end
end

function refs = read_refs(file)
  refs = struct();
  fid = fopen(file, 'r');
  fgetl(fid);
  while true
    line = fgetl(fid);
    if ~ischar(line), break; end
    p = strsplit(line, ',');
    if strcmp(p{1}, 'maxcut')
      refs.(p{2}) = str2double(p{4});
    end
  end
  fclose(fid);
end
