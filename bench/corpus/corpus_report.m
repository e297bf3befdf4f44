function corpus_report(csv, outdir)
%CORPUS_REPORT  Tables of corpus runs: one Markdown file per family.
%   corpus_report(csv, outdir)
%   csv     a file of corpus_run lines (bench/run_corpus.sh), or a cell array of
%           such files (a later file's line wins over an earlier one's for the
%           same instance and label), with the labels 'readme',
%           corpus_best_std(family), corpus_best_rule1(family) and 'options';
%           optionally the stopped solves 'options/mxitr=10',
%           'options/mxitr=200' and 'defaults', and 'options:1e-7'
%   outdir  gets corpus_<family>.md
%   The main table, a row per instance: its reference; the settings README
%   recommended before (iterations, exit, relative error of the value); the
%   standard rule at its best fixed parameters and our rule 1 at its best
%   (iterations, seconds); ozmirel.options (iterations, seconds, exit, final
%   errors, relative error, distance of the certified bound). A second table
%   gives the bound's distance in the stopped solves and at ftol 1e-7.
%   rel. err = |value - reference| / max(1, |reference|); bound dist. =
%   bdist of corpus_run, >= 0 on the correct side of the reference, flagged
%   "WRONG SIDE" when negative.
  if ischar(csv), csv = {csv}; end
  R = read_csv(csv);
  stopped = {'options/mxitr=10', 'options/mxitr=200', 'defaults'};
  for f = {'theta', 'thetaplus', 'biq', 'fap', 'maxcut'}
    fam = f{1};
    if ! any(strcmp(R.family, fam)), continue; end
    base = corpus_best_std(fam); rule1 = corpus_best_rule1(fam);
    L = corpus_list(fam);
    if any(strcmp(fam, {'theta', 'thetaplus', 'maxcut'}))
      bside = 'bound dist. = (-info.bound - reference) / max(1, |reference|), -info.bound being the certified upper bound on the value';
    else
      bside = 'bound dist. = (reference - info.bound) / max(1, |reference|), info.bound being the certified lower bound on the minimum';
    end
    fid = fopen(fullfile(outdir, sprintf('corpus_%s.md', fam)), 'w');
    fprintf(fid, '# Corpus: %s\n\n', fam);
    fprintf(fid, ['ftol 1e-6, one BLAS thread per solve. before: the settings README ' ...
                  'recommended before `ozmirel.options` (`readme` in corpus_opts.m). std: the ' ...
                  'standard rule at its best fixed parameters (`%s`, stagnation tests off). ' ...
                  'rule 1: our penalty rule at its best (`%s`). set: `ozmirel.options(''%s'')` ' ...
                  'with `bound` = 1. rel. err: |value - reference| / max(1, |reference|). ' ...
                  '%s: positive on the correct side, "WRONG SIDE" if not. ' ...
                  'Seconds are wall times on a shared, heavily loaded machine: compare ' ...
                  'iterations.\n\n'], base, rule1, fam, bside);
    fprintf(fid, ['| instance | n | m | reference | before itr | before exit | before rel. err | ' ...
                  'std itr | std s | rule 1 itr | rule 1 s | set itr | set s | set exit | ' ...
                  'gap | pinf | dinf | rel. err | bound dist. |\n']);
    fprintf(fid, '|---|---:|---:|---:|---:|---|---:|---:|---:|---:|---:|---:|---:|---|---:|---:|---:|---:|---:|\n');
    tot = zeros(1, 6); totb = zeros(1, 2); nb = 0;
    for i = 1:numel(L)
      b = pick(R, fam, L{i}, 'options', Inf);
      if isempty(b), continue; end
      o = pick(R, fam, L{i}, 'readme', Inf); a = pick(R, fam, L{i}, base, Inf);
      c = pick(R, fam, L{i}, rule1, Inf);
      ref = corpus_reference(fam, L{i});
      rel = @(r) abs(r.value - ref) / max(1, abs(ref));
      fprintf(fid, '| %s | %d | %d | %.10g | %s | %s | %s | %s | %s | %s | %s | %d | %.3f | %s | %.1e | %.1e | %.1e | %.1e | %s |\n', ...
              L{i}, b.n, b.m, ref, cell_or(o, 'itr', '%d'), cell_or(o, 'exit', '%s'), ...
              cell_fn(o, rel), cell_or(a, 'itr', '%d'), cell_or(a, 'seconds', '%.3f'), ...
              cell_or(c, 'itr', '%d'), cell_or(c, 'seconds', '%.3f'), b.itr, b.seconds, b.exit, ...
              b.gap, b.pinf, b.dinf, rel(b), bdist(b));
      if corpus_slater(corpus_make(fam, L{i}))
        if ! isempty(a) && ! isempty(c)
          % the set's line of the same run as std and rule 1, for the side-by-side totals
          s = pick(R, fam, L{i}, 'options', a.src);
          if isempty(s), s = struct('itr', NaN, 'seconds', NaN); end
          tot += [a.itr, a.seconds, c.itr, c.seconds, s.itr, s.seconds];
        end
        totb += [b.itr, b.seconds]; nb += 1;
      end
    end
    fprintf(fid, ['\nTotals over the %d strictly feasible instances: set %d iterations (%.1f s) ' ...
                  'in the run with the bound'], nb, totb);
    if any(tot)
      fprintf(fid, ['; in the side-by-side run of the std and rule 1 columns: std %d ' ...
                    '(%.1f s), rule 1 %d (%.1f s), set %d (%.1f s)'], tot);
    end
    fprintf(fid, '.\n');
    stopped_table(fid, R, fam, L, stopped);
    fclose(fid);
  end
end

function stopped_table(fid, R, fam, L, stopped)
  have = any(ismember(R.label(strcmp(R.family, fam)), [stopped, {'options:1e-7'}]));
  if ! have, return; end
  fprintf(fid, ['\n## The bound in stopped solves and at ftol 1e-7\n\n' ...
                'Bound dist. as above. Stopped: `ozmirel.options(''%s'')` with `mxitr` 10 ' ...
                'and 200, and the plug-in''s defaults (no option fields but `bound`). ' ...
                'ftol 1e-7: `ozmirel.options(''%s'', 1e-7)`, run on the instances whose ' ...
                'bound was farther than 1e-5 at ftol 1e-6. "worst" is the smallest bound ' ...
                'dist. of the row (negative: wrong side).\n\n'], fam, fam);
  fprintf(fid, ['| instance | set itr | set bound dist. | mxitr 10: exit | bound dist. | ' ...
                'mxitr 200: exit | bound dist. | defaults: itr | exit | bound dist. | ' ...
                'ftol 1e-7: itr | exit | rel. err | bound dist. | worst |\n']);
  fprintf(fid, '|---|---:|---:|---|---:|---|---:|---:|---|---:|---:|---|---:|---:|---:|\n');
  worst = Inf; nwrong = 0; nrun = 0;
  for i = 1:numel(L)
    b = pick(R, fam, L{i}, 'options', Inf);
    s = cellfun(@(l) pick(R, fam, L{i}, l, Inf), stopped, 'UniformOutput', false);
    t = pick(R, fam, L{i}, 'options:1e-7', Inf);
    ref = corpus_reference(fam, L{i});
    rel = @(r) abs(r.value - ref) / max(1, abs(ref));
    d = [];
    for r = [{b}, s, {t}]
      if ! isempty(r{1}), d(end + 1) = r{1}.bdist; nrun += 1; end
    end
    if isempty(d), continue; end
    worst = min([worst, d]); nwrong += sum(d < 0 | isnan(d));
    fprintf(fid, '| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %.1e |\n', ...
            L{i}, cell_or(b, 'itr', '%d'), bdist(b), cell_or(s{1}, 'exit', '%s'), bdist(s{1}), ...
            cell_or(s{2}, 'exit', '%s'), bdist(s{2}), cell_or(s{3}, 'itr', '%d'), ...
            cell_or(s{3}, 'exit', '%s'), bdist(s{3}), cell_or(t, 'itr', '%d'), ...
            cell_or(t, 'exit', '%s'), cell_fn(t, rel), bdist(t), min(d));
  end
  fprintf(fid, ['\n%d solves with the bound: smallest bound dist. %.1e; %d on the wrong side ' ...
                'of the reference or without a bound.\n'], nrun, worst, nwrong);
end

function s = bdist(a)
  if isempty(a) || isnan(a.bdist), s = ''; return; end
  s = sprintf('%.1e', a.bdist);
  if a.bdist < 0, s = [s ' WRONG SIDE']; end
end

function s = cell_or(a, field, fmt)
  if isempty(a), s = ''; else, s = sprintf(fmt, a.(field)); end
end

function s = cell_fn(a, fn)
  if isempty(a), s = ''; else, s = sprintf('%.1e', fn(a)); end
end

function r = pick(R, fam, name, label, src)
%  the last line of the instance under the label, from file src (Inf: any file)
  k = find(strcmp(R.family, fam) & strcmp(R.instance, name) & strcmp(R.label, label) & ...
           (isinf(src) | R.src == src), 1, 'last');
  if isempty(k), r = []; return; end
  r = struct('n', R.n(k), 'm', R.m(k), 'itr', R.itr(k), 'seconds', R.seconds(k), ...
             'exit', R.exit{k}, 'value', R.value(k), 'gap', R.gap(k), 'pinf', R.pinf(k), ...
             'dinf', R.dinf(k), 'bound', R.bound(k), 'bdist', R.bdist(k), 'src', R.src(k));
end

function R = read_csv(files)
%  lines of 15 fields (runs before the bound) get NaN for bound and bdist
  names = {'family', 'instance', 'n', 'm', 'label', 'itr', 'seconds', 'exit', 'value', ...
           'dvalue', 'gap', 'pinf', 'dinf', 'ref', 'relerr', 'bound', 'bdist'};
  num = [3 4 6 7 9:17];
  for i = 1:numel(names), R.(names{i}) = {}; end
  for i = num, R.(names{i}) = []; end
  R.src = [];
  for j = 1:numel(files)
    fid = fopen(files{j}); fgetl(fid);
    while ischar(l = fgetl(fid))
      c = strsplit(l, ',');
      if numel(c) < 15 || strcmp(c{1}, 'family'), continue; end
      c(end + 1:17) = {'NaN'};
      for i = 1:17
        if any(i == num), R.(names{i})(end + 1, 1) = str2double(c{i});
        else, R.(names{i}){end + 1, 1} = c{i}; end
      end
      R.src(end + 1, 1) = j;
    end
    fclose(fid);
  end
end
