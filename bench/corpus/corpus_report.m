function corpus_report(csv, outdir)
%CORPUS_REPORT  Tables of a corpus run: one Markdown file per family.
%   corpus_report(csv, outdir)
%   csv     lines of corpus_run (bench/run_corpus.sh) with the labels 'readme',
%           corpus_best_spec(family), corpus_best_rule1(family) and 'options'
%   outdir  gets corpus_<family>.md
%   Each row: the instance and its reference; the settings README recommended
%   before (iterations, exit, relative error of the value); the specified rule
%   at its best fixed parameters and our rule 1 at its best (iterations,
%   seconds); ozmirel.options (iterations, seconds, exit, final errors, relative
%   error); and a column for the certified bound, empty until the plug-ins
%   return one. rel. err = |value - reference| / max(1, |reference|).
  R = read_csv(csv);
  for f = {'theta', 'thetaplus', 'biq', 'fap'}
    fam = f{1};
    if ! any(strcmp(R.family, fam)), continue; end
    spec = corpus_best_spec(fam); rule1 = corpus_best_rule1(fam);
    L = corpus_list(fam);
    fid = fopen(fullfile(outdir, sprintf('corpus_%s.md', fam)), 'w');
    fprintf(fid, '# Corpus: %s\n\n', fam);
    fprintf(fid, ['ftol 1e-6, one BLAS thread per solve. before: the settings README ' ...
                  'recommended before `ozmirel.options` (`readme` in corpus_opts.m). spec: the ' ...
                  'specified rule at its best fixed parameters (`%s`, stagnation tests off). ' ...
                  'rule 1: our penalty rule at its best (`%s`). set: `ozmirel.options(''%s'')`. ' ...
                  'rel. err: |value - reference| / max(1, |reference|). bound: the certified ' ...
                  'bound minus the reference (empty until the plug-ins return a bound). ' ...
                  'Seconds are wall times on a shared, heavily loaded machine: compare ' ...
                  'iterations.\n\n'], spec, rule1, fam);
    fprintf(fid, ['| instance | n | m | reference | before itr | before exit | before rel. err | ' ...
                  'spec itr | spec s | rule 1 itr | rule 1 s | set itr | set s | set exit | ' ...
                  'gap | pinf | dinf | rel. err | bound |\n']);
    fprintf(fid, '|---|---:|---:|---:|---:|---|---:|---:|---:|---:|---:|---:|---:|---|---:|---:|---:|---:|---|\n');
    tot = zeros(1, 6);
    for i = 1:numel(L)
      b = pick(R, fam, L{i}, 'options');
      if isempty(b), continue; end
      o = pick(R, fam, L{i}, 'readme'); a = pick(R, fam, L{i}, spec); c = pick(R, fam, L{i}, rule1);
      ref = corpus_reference(fam, L{i});
      rel = @(r) abs(r.value - ref) / max(1, abs(ref));
      fprintf(fid, '| %s | %d | %d | %.10g | %s | %s | %s | %s | %s | %s | %s | %d | %.3f | %s | %.1e | %.1e | %.1e | %.1e | |\n', ...
              L{i}, b.n, b.m, ref, cell_or(o, 'itr', '%d'), cell_or(o, 'exit', '%s'), ...
              cell_fn(o, rel), cell_or(a, 'itr', '%d'), cell_or(a, 'seconds', '%.3f'), ...
              cell_or(c, 'itr', '%d'), cell_or(c, 'seconds', '%.3f'), b.itr, b.seconds, b.exit, ...
              b.gap, b.pinf, b.dinf, rel(b));
      if ! isempty(a) && ! isempty(c) && corpus_slater(corpus_make(fam, L{i}))
        tot += [a.itr, a.seconds, c.itr, c.seconds, b.itr, b.seconds];
      end
    end
    fprintf(fid, ['\nTotals over the strictly feasible instances: spec %d iterations (%.1f s), ' ...
                  'rule 1 %d (%.1f s), set %d (%.1f s).\n'], tot);
    fclose(fid);
  end
end

function s = cell_or(a, field, fmt)
  if isempty(a), s = ''; else, s = sprintf(fmt, a.(field)); end
end

function s = cell_fn(a, fn)
  if isempty(a), s = ''; else, s = sprintf('%.1e', fn(a)); end
end

function r = pick(R, fam, name, label)
  k = find(strcmp(R.family, fam) & strcmp(R.instance, name) & strcmp(R.label, label), 1, 'last');
  if isempty(k), r = []; return; end
  r = struct('n', R.n(k), 'm', R.m(k), 'itr', R.itr(k), 'seconds', R.seconds(k), ...
             'exit', R.exit{k}, 'value', R.value(k), 'gap', R.gap(k), 'pinf', R.pinf(k), ...
             'dinf', R.dinf(k));
end

function R = read_csv(csv)
  names = {'family', 'instance', 'n', 'm', 'label', 'itr', 'seconds', 'exit', 'value', ...
           'dvalue', 'gap', 'pinf', 'dinf', 'ref', 'relerr'};
  num = [3 4 6 7 9:15];
  for i = 1:numel(names), R.(names{i}) = {}; end
  for i = num, R.(names{i}) = []; end
  fid = fopen(csv); fgetl(fid);
  while ischar(l = fgetl(fid))
    c = strsplit(l, ',');
    if numel(c) < 15 || strcmp(c{1}, 'family'), continue; end
    for i = 1:15
      if any(i == num), R.(names{i})(end + 1, 1) = str2double(c{i});
      else, R.(names{i}){end + 1, 1} = c{i}; end
    end
  end
  fclose(fid);
end
