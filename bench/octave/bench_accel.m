function rows = bench_accel(families, cfgs, reps, big, csv, list)
%BENCH_ACCEL  Iterations and seconds with and without Anderson acceleration.
%   rows = bench_accel(families, cfgs, reps, big, csv) solves every instance of
%   the benchmark families (cell of names: 'theta', 'thetaplus', 'biq', 'fap',
%   'hamming') once per configuration, a row [accel, accel_mem, rho] of cfgs,
%   reps times each in alternation, and keeps the median wall and CPU seconds
%   (on a loaded machine the CPU time of the single-threaded run is the
%   steadier measure). big = true
%   adds the 1024-vertex Hamming graph. Options: the converging set (ftol 1e-6,
%   mu patience 50, no stagnation stop). Rows go to the csv file when given.
%   list: 'full' (default) or 'quick', the families' instance lists.
  if nargin < 2 || isempty(cfgs), cfgs = [0 5 1.6; 1 5 1.6; 0 5 1; 1 5 1]; end
  if nargin < 3 || isempty(reps), reps = 3; end
  if nargin < 4, big = false; end
  if nargin < 5, csv = ''; end
  if nargin < 6, list = 'full'; end
  base = struct('ftol', 1e-6, 'max_mu_itr', 50, 'rmu', 0.5, 'mu_min', 1e-4, 'mu_max', 1e4, ...
                'mxitr', 50000, 'max_itr_stag_lev1', 1e9, 'max_itr_stag_lev2', 1e9, ...
                'max_itr_stag_lev3', 1e9, 'record', 0);
  rows = {};
  if ~isempty(csv), fid = fopen(csv, 'w');
    fprintf(fid, 'family,instance,accel,mem,rho,itr,exit,obj,seconds,cpu\n'); fclose(fid); end
  for fname = families
    [fam, insts] = family_instances(fname{1}, big, list);
    for k = 1:numel(insts)
      inst = insts{k};
      nc = rows_of(cfgs);
      secs = zeros(reps, nc); cpus = zeros(reps, nc); res = cell(1, nc);
      for r = 1:reps
        for c = 1:nc
          o = base;
          o.rho = cfgs(c, 3);
          if cfgs(c, 1) > 0, o.accel = cfgs(c, 1); o.accel_mem = cfgs(c, 2); end
          t0 = cputime();
          res{c} = fam.solve(inst, o);
          cpus(r, c) = cputime() - t0;
          secs(r, c) = res{c}.seconds;
        end
      end
      for c = 1:nc
        row = {fam.name, inst.name, cfgs(c, 1), cfgs(c, 2), cfgs(c, 3), res{c}.info.itr, ...
               res{c}.info.exit, res{c}.obj, median(secs(:, c)), median(cpus(:, c))};
        rows(end + 1, :) = row; %#ok<AGROW>
        printf('%-10s %-12s accel %d mem %2d rho %.1f  itr %6d  %-10s obj %+.8e  %8.3f s  %8.3f cpu\n', ...
               row{:});
        if ~isempty(csv)
          fid = fopen(csv, 'a');
          fprintf(fid, '%s,%s,%d,%d,%.1f,%d,%s,%.10g,%.4f,%.4f\n', row{:}); fclose(fid);
        end
      end
      fflush(stdout);
    end
  end
end

function k = rows_of(a)
  k = size(a, 1);
end

function [fam, insts] = family_instances(name, big, list)
  if strcmp(name, 'hamming')
    fam = bench_fam_theta(); fam.name = 'hamming';
    insts = {hamming_instance(9, 8)};
    if big, insts{end + 1} = hamming_instance(10, 2); end
    return;
  end
  fam = feval(['bench_fam_' name]);
  insts = cellfun(@(a) fam.make(a, 1), fam.(list), 'UniformOutput', false);
end

function inst = hamming_instance(bits, d)
% Vertices: the bits-bit strings; edges: pairs at Hamming distance d.
  n = 2^bits;
  [i, j] = find(triu(ones(n), 1));
  x = bitxor(i - 1, j - 1); w = zeros(size(x));
  for b = 0:bits - 1, w = w + bitand(bitshift(x, -b), 1); end
  keep = w == d;
  inst.name = sprintf('H(%d;%d)', bits, d);  % CSV-safe: no comma
  inst.series = 'hamming';
  inst.n = n;
  inst.E = [i(keep), j(keep)];
  inst.m = size(inst.E, 1) + 1;
end
