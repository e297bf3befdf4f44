function corpus_grid_table(csv, out, families)
%CORPUS_GRID_TABLE  Markdown summary of a parameter sweep on the corpus.
%   corpus_grid_table(csv, out, families): for each family and label of csv
%   (corpus_run lines), over the strictly feasible instances (corpus_slater):
%   how many were run, how many ended "optimal", the sum and the largest
%   iteration count, and the geometric mean over instances of the count divided
%   by the best count any label reached on that instance. Appends to file out.
  fid = fopen(csv); head = fgetl(fid);
  % 15 columns before the bound, 17 (bound, bdist) since
  fmt = ['%s %s %f %f %s %f %f %s %f %f %f %f %f %f %f' repmat(' %f', 1, numel(strfind(head, ',')) - 14)];
  C = textscan(fid, fmt, 'Delimiter', ',');
  fclose(fid);
  fo = fopen(out, 'a');
  for f = families
    fam = f{1}; sel = strcmp(C{1}, fam);
    if ! any(sel), continue; end
    labels = unique(C{5}(sel)); names = unique(C{2}(sel));
    ok = true(size(names));
    for i = 1:numel(names), ok(i) = corpus_slater(corpus_make(fam, names{i})); end
    names = names(ok);
    IT = NaN(numel(names), numel(labels)); OK = false(size(IT)); SEC = IT;
    for j = 1:numel(labels)
      for i = 1:numel(names)
        k = find(sel & strcmp(C{2}, names{i}) & strcmp(C{5}, labels{j}), 1, 'last');
        if isempty(k), continue; end
        IT(i, j) = C{6}(k); SEC(i, j) = C{7}(k); OK(i, j) = strcmp(C{8}{k}, 'optimal');
      end
    end
    best = min(IT, [], 2);
    fprintf(fo, '\n%s (%d strictly feasible instances)\n\n', fam, numel(names));
    fprintf(fo, '| label | run | optimal | sum itr | max itr | geo. mean itr / best | sum s |\n');
    fprintf(fo, '|---|---:|---:|---:|---:|---:|---:|\n');
    for j = 1:numel(labels)
      done = ! isnan(IT(:, j));
      g = exp(mean(log(IT(done, j) ./ best(done))));
      fprintf(fo, '| `%s` | %d | %d | %d | %d | %.3f | %.1f |\n', labels{j}, nnz(done), ...
              nnz(OK(:, j)), sum(IT(done, j)), max(IT(done, j)), g, sum(SEC(done, j)));
    end
  end
  fclose(fo);
end
