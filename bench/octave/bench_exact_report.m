function bench_exact_report(csv, md)
%BENCH_EXACT_REPORT  Markdown table of the rows bench_exact wrote.
%   bench_exact_report(csv, md) reads the csv file of bench_exact (one row
%   per instance) and writes the table to md (default: print it): instance,
%   n, best known (* where it is not proven optimal), value, bound, exit,
%   nodes, seconds, plug-in iterations (what the load does not change), root
%   bound without and with cuts, and the root gap with cuts (relative to the
%   best known).
  if nargin < 2, md = ''; end
  lines = strsplit(strtrim(fileread(csv)), "\n");
  rows = cell(numel(lines), 14);
  for l = 1:numel(lines)
    f = strsplit(lines{l}, ',', 'CollapseDelimiters', false);
    rows(l, :) = f(1:14);
  end
  n = cellfun(@str2double, rows(:, 3));
  [~, o] = sortrows([n, (1:numel(n))']);
  rows = rows(o, :);
  out = {'| instance | n | best known | value | bound | exit | nodes | s | iterations | root bound, no cuts | root bound, cuts | root gap, cuts |', ...
         '|---|---|---|---|---|---|---|---|---|---|---|---|'};
  for r = 1:size(rows, 1)
    known = str2double(rows{r, 4});
    rb = str2double(rows{r, 11});
    gap = abs(rb - known) / max(1, abs(known));
    star = '';
    if ~strcmp(rows{r, 5}, '1'), star = '*'; end
    out{end + 1} = sprintf('| %s | %s | %s%s | %s | %s | %s | %s | %s | %s | %.2f | %.2f | %.3f%% |', rows{r, 1}, ...
                           rows{r, 3}, rows{r, 4}, star, rows{r, 6}, fmt(rows{r, 7}), rows{r, 8}, rows{r, 9}, ...
                           rows{r, 10}, rows{r, 13}, str2double(rows{r, 12}), rb, 100 * gap);
  end
  text = strjoin(out, "\n");
  if isempty(md)
    disp(text);
  else
    fid = fopen(md, 'w'); fprintf(fid, '%s\n', text); fclose(fid);
  end
end

function s = fmt(v)
  x = str2double(v);
  if x == round(x), s = sprintf('%d', x); else, s = sprintf('%.2f', x); end
end
