function corpus_report(csv, outdir)
%CORPUS_REPORT  Tables of a corpus run: one Markdown file per family.
%   corpus_report(csv, outdir)
%   csv          lines of corpus_run (bench/run_corpus.sh), with the label
%                'options' and, per family, the label corpus_best_spec(family)
%   outdir       gets corpus_<family>.md
%   Each row: the instance, its reference, the specified rule at its best
%   fixed parameters (iterations, seconds, exit) against ozmirel.options
%   (iterations, seconds, exit, final errors, relative error of the value), and
%   a column for the certified bound that stays empty until the plug-ins return one.
  R = read_csv(csv);
  for f = {'theta', 'thetaplus', 'biq', 'fap'}
    fam = f{1};
    best = corpus_best_spec(fam);
    L = corpus_list(fam);
    fid = fopen(fullfile(outdir, sprintf('corpus_%s.md', fam)), 'w');
    fprintf(fid, '# Corpus: %s\n\n', fam);
    fprintf(fid, ['Specified rule at its best fixed parameters (`%s`, see corpus_opts.m) ' ...
                  'against `ozmirel.options(''%s'')`, ftol 1e-6, one BLAS thread, ' ...
                  'side by side in one run. rel. err: |value - reference| / max(1, |reference|). ' ...
                  'bound: the certified bound minus the reference (empty until the ' ...
                  'plug-ins return a bound).\n\n'], best, fam);
    fprintf(fid, ['| instance | n | m | reference | source | spec itr | spec s | spec exit | ' ...
                  'set itr | set s | set exit | gap | pinf | dinf | rel. err | bound |\n']);
    fprintf(fid, '|---|---:|---:|---:|---|---:|---:|---|---:|---:|---|---:|---:|---:|---:|---|\n');
    tot = zeros(1, 4);
    for i = 1:numel(L)
      a = pick(R, fam, L{i}, best); b = pick(R, fam, L{i}, 'options');
      if isempty(b), continue; end
      [ref, src] = corpus_reference(fam, L{i});
      fprintf(fid, '| %s | %d | %d | %.10g | %s | %s | %s | %s | %d | %.3f | %s | %.1e | %.1e | %.1e | %.1e | |\n', ...
              L{i}, b.n, b.m, ref, src, cell_or(a, 'itr', '%d'), cell_or(a, 'seconds', '%.3f'), ...
              cell_or(a, 'exit', '%s'), b.itr, b.seconds, b.exit, b.gap, b.pinf, b.dinf, ...
              abs(b.value - ref) / max(1, abs(ref)));
      if ! isempty(a) && strcmp(a.exit, 'optimal') && strcmp(b.exit, 'optimal')
        tot += [a.itr, a.seconds, b.itr, b.seconds];
      end
    end
    fprintf(fid, '\nTotals over the instances both end "optimal": spec %d iterations, %.1f s; set %d iterations, %.1f s.\n', tot);
    fclose(fid);
  end
end

function s = cell_or(a, field, fmt)
  if isempty(a), s = ''; else, s = sprintf(fmt, a.(field)); end
end

function r = pick(R, fam, name, label)
  k = find(strcmp(R.family, fam) & strcmp(R.instance, name) & strcmp(R.label, label), 1, 'last');
  if isempty(k), r = []; return; end
  r = struct('n', R.n(k), 'm', R.m(k), 'itr', R.itr(k), 'seconds', R.seconds(k), ...
             'exit', R.exit{k}, 'value', R.value(k), 'gap', R.gap(k), 'pinf', R.pinf(k), ...
             'dinf', R.dinf(k));
end

function R = read_csv(csv)
  fid = fopen(csv); fgetl(fid);
  C = textscan(fid, '%s %s %f %f %s %f %f %s %f %f %f %f %f %f %f', 'Delimiter', ',');
  fclose(fid);
  names = {'family', 'instance', 'n', 'm', 'label', 'itr', 'seconds', 'exit', 'value', ...
           'dvalue', 'gap', 'pinf', 'dinf', 'ref', 'relerr'};
  for i = 1:numel(names), R.(names{i}) = C{i}; end
end
