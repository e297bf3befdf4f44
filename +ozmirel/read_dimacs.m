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
%   error naming the problem line. A UTF-8 byte-order mark at the start of
%   the file is skipped and CR LF line ends are fine. An error names the
%   file, the line and what is wrong with it, bytes outside printable ASCII
%   shown as \xHH.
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

  text = ozmirel.read_text(file, 'ozmirel.read_dimacs', 'ozmirel:dimacs');
  [ok, n, uv, p, m, pline] = parse_fast(text);
  if ~ok
    [n, uv, p, m, pline] = parse_lines(file, text);
  end
  out = find(any(uv < 1 | uv > n, 2), 1);
  loop = find(uv(:, 1) == uv(:, 2), 1);
  if ~isempty(out) || ~isempty(loop)
    parse_lines(file, text);   % names the line at fault
  end
  % u < v, sorted, no repeats: through one key per edge
  key = unique((min(uv, [], 2) - 1) * n + max(uv, [], 2));
  u = floor((key - 1) / n) + 1;
  E = reshape([u, key - (u - 1) * n], [], 2);
  check_count(file, p, pline, m, size(uv, 1), size(E, 1));
end

% The common case in a few vectorised passes: every line a comment, the
% problem line or 'e u v'. Anything else returns ok = false, and
% parse_lines then finds the line at fault.
function [ok, n, uv, p, m, pline] = parse_fast(text)
  ok = false; n = 0; uv = zeros(0, 2); p = 0; m = 0; pline = '';
  text(text == 13) = ' ';                          % CR LF line ends
  brk = find(text == 10);
  starts = [1, brk + 1];
  ends = [brk - 1, numel(text)];
  blank = text == ' ' | text == 9 | text == 10;
  nonblank = find(~blank);
  before = [0, cumsum(~blank)];                    % nonblank bytes before each position
  k = before(min(starts, numel(text) + 1)) + 1;    % the first nonblank at or after each start
  first = zeros(size(starts));
  has = k <= numel(nonblank);
  first(has) = nonblank(k(has));
  has = has & first <= ends;
  kind = repmat('c', size(starts));
  kind(has) = text(first(has));
  p = find(kind == 'p');
  e = find(kind == 'e');
  if any(kind ~= 'c' & kind ~= 'p' & kind ~= 'e') || numel(p) ~= 1 || any(e < p)
    return;
  end
  pline = strtrim(text(first(p):ends(p)));
  t = regexp(pline, '^p\s+(edge|col)\s+(\d+)\s+(\d+)$', 'tokens', 'once');
  if isempty(t)
    return;
  end
  n = str2double(t{2});
  m = str2double(t{3});
  line_of = cumsum([1, text(1:end - 1) == 10]);   % line number of every byte
  is_e = false(size(starts));
  is_e(e) = true;
  block = text(is_e(line_of));
  [v, count, ~, next] = sscanf(block, ' e %d %d');
  if n < 1 || count ~= 2 * numel(e) || next <= numel(block)
    return;
  end
  uv = reshape(v, 2, [])';
  ok = true;
end

% Line by line, with a message naming the first line at fault.
function [n, uv, p, m, pline] = parse_lines(file, text)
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
  pline = lines{p};
  t = regexp(pline, '^p\s+(edge|col)\s+(\d+)\s+(\d+)$', 'tokens', 'once');
  if isempty(t)
    fail(file, p, sprintf('''%s'': the problem line reads ''p edge n m'' or ''p col n m''.', pline));
  end
  n = str2double(t{2});
  m = str2double(t{3});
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
end

% m on the problem line counts each edge once or twice, or counts the edge lines.
function check_count(file, p, line, m, lines, edges)
  if ~any(m == [edges, 2 * edges, lines])
    fail(file, p, sprintf(['''%s'' announces %d edges, but the file has %d edge lines ' ...
         '(%d distinct edges); m counts each edge once or twice.'], line, m, lines, edges));
  end
end

function fail(file, line, what)
  ozmirel.file_error('ozmirel:dimacs', 'ozmirel.read_dimacs', file, line, what);
end
