function [n, E] = read_dimacs(file)
%OZMIREL.READ_DIMACS  Reads a graph in the DIMACS format (.col, .clq).
%
%   [n, E] = ozmirel.read_dimacs(file)
%
%   The file holds 'c' comment lines, one problem line 'p edge n m' (or
%   'p col n m') and one line 'e u v' per edge, vertices numbered from 1;
%   blank lines are skipped. Repeated edges (in either order) are merged. The
%   count m must match the file: it counts each distinct edge once or twice,
%   or it counts the edge lines; any other m (a file cut short, say) is an
%   error naming the problem line. An error names the file, the line and
%   what is wrong with it.
%
%   n  number of vertices
%   E  edge list: one row per edge, u < v, sorted, no repeats
%
%   Example (the 5-cycle):
%     f = [tempname() '.col'];
%     fid = fopen(f, 'w'); fprintf(fid, 'c C5\np edge 5 5\n');
%     fprintf(fid, 'e %d %d\n', [1 2; 2 3; 3 4; 4 5; 5 1]'); fclose(fid);
%     [n, E] = ozmirel.read_dimacs(f)
%
%   See also OZMIREL.READ_GRAPH, OZMIREL.THETA.

  if isstring(file) && isscalar(file), file = char(file); end
  if ~(ischar(file) && isrow(file))
    error('ozmirel:dimacs', 'ozmirel.read_dimacs: the file name must be text.');
  end
  fid = fopen(file, 'r');
  if fid < 0
    error('ozmirel:dimacs', 'ozmirel.read_dimacs: cannot open ''%s''.', file);
  end
  text = fread(fid, Inf, '*char')';
  fclose(fid);
  lines = regexp(text, '\r?\n', 'split');
  lines = regexprep(lines, '^\s+|\s+$', '');
  kind = cellfun(@(s) [s(1:min(1, end)), ' '], lines, 'UniformOutput', false);
  kind = cellfun(@(s) s(1), kind);
  kind(cellfun(@isempty, lines)) = 'c';

  other = find(kind ~= 'c' & kind ~= 'p' & kind ~= 'e', 1);
  if ~isempty(other)
    fail(file, other, sprintf('''%s'': a line starts with c, p or e.', lines{other}));
  end
  p = find(kind == 'p');
  if isempty(p)
    fail(file, numel(lines), 'no problem line ''p edge n m'' in the file.');
  end
  if numel(p) > 1
    fail(file, p(2), 'a second problem line.');
  end
  t = regexp(lines{p}, '^p\s+(edge|col)\s+(\d+)\s+(\d+)$', 'tokens', 'once');
  if isempty(t)
    fail(file, p, sprintf('''%s'': the problem line reads ''p edge n m'' or ''p col n m''.', lines{p}));
  end
  n = str2double(t{2});
  if n < 1
    fail(file, p, 'the graph has no vertex (n = 0).');
  end
  e = find(kind == 'e');
  early = e(find(e < p, 1));
  if ~isempty(early)
    fail(file, early, 'an edge line before the problem line.');
  end
  tok = regexp(lines(e), '^e\s+(\d+)\s+(\d+)$', 'tokens', 'once');
  bad = find(cellfun(@isempty, tok), 1);
  if ~isempty(bad)
    fail(file, e(bad), sprintf('''%s'': an edge line reads ''e u v'' with two vertex numbers.', lines{e(bad)}));
  end
  uv = zeros(0, 2);
  if ~isempty(e)
    uv = reshape(str2double([tok{:}]), 2, [])';
  end
  out = find(any(uv < 1 | uv > n, 2), 1);
  if ~isempty(out)
    fail(file, e(out), sprintf('''%s'' names a vertex outside 1..%d.', lines{e(out)}, n));
  end
  loop = find(uv(:, 1) == uv(:, 2), 1);
  if ~isempty(loop)
    fail(file, e(loop), sprintf('''%s'' is a loop; an edge joins two vertices.', lines{e(loop)}));
  end
  E = unique(sort(uv, 2), 'rows');
  E = reshape(E, [], 2);
  check_count(file, p, lines{p}, str2double(t{3}), numel(e), size(E, 1));
end

function fail(file, line, what)
  error('ozmirel:dimacs', 'ozmirel.read_dimacs: %s, line %d: %s', file, line, what);
end

% m on the problem line counts each edge once or twice, or counts the edge lines.
function check_count(file, p, line, m, lines, edges)
  if ~any(m == [edges, 2 * edges, lines])
    fail(file, p, sprintf(['''%s'' announces %d edges, but the file has %d edge lines ' ...
         '(%d distinct edges); m counts each edge once or twice.'], line, m, lines, edges));
  end
end
