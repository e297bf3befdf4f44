function Q = read_biqmac(file, as_sparse)
%OZMIREL.READ_BIQMAC  Reads a quadratic binary problem in the BiqMac format.
%
%   Q = ozmirel.read_biqmac(file)
%   Q = ozmirel.read_biqmac(file, true)     Q sparse (never n-by-n in memory)
%
%   The file's first line holds 'n m' (variables and entries), then come m
%   lines 'i j w' (1-based, one triangle; blank lines are skipped). Each line
%   sets Q(i,j) = Q(j,i) = w, so the objective x'Qx counts an off-diagonal w
%   twice. A position given twice, an index outside 1..n or a malformed line
%   is an error naming the file and the line. A UTF-8 byte-order mark at
%   the start of the file is skipped and CR LF line ends are fine.
%
%   Q  n-by-n symmetric matrix (full)
%
%   Example:
%     f = tempname(); fid = fopen(f, 'w');
%     fprintf(fid, '2 3\n1 1 -1\n2 2 -1\n1 2 2\n'); fclose(fid);
%     Q = ozmirel.read_biqmac(f)          % [-1 2; 2 -1]
%
%   See also OZMIREL.BIQ.

  text = ozmirel.read_text(file, 'ozmirel.read_biqmac', 'ozmirel:biqmac');
  [ok, n, ijw] = parse_fast(text);
  if ~ok
    [n, ijw] = parse_lines(file, text);
  end
  key = sort(ijw(:, 1:2), 2);
  lin = (key(:, 2) - 1) * n + key(:, 1);
  if numel(unique(lin)) < numel(lin)
    parse_lines(file, text);   % names the line given twice
  end
  Q = sparse(key(:, 1), key(:, 2), ijw(:, 3), n, n);
  Q = Q + triu(Q, 1)';
  if nargin < 2 || ~as_sparse
    Q = full(Q);
  end
end

% The common case in a few vectorised passes: the line 'n m', then m lines
% of three numbers, every index whole and in range, every value finite, no
% position twice. Anything else returns ok = false, and parse_lines then
% finds the line at fault.
function [ok, n, ijw] = parse_fast(text)
  ok = false; n = 0; ijw = zeros(0, 3);
  if isempty(text)
    return;
  end
  text(text == 13) = ' ';                          % CR LF line ends
  blank = text == ' ' | text == 9 | text == 10;
  starts = ~blank & [true, blank(1:end - 1)];      % first byte of every token
  line_of = cumsum([1, text(1:end - 1) == 10]);    % line number of every byte
  tokens = accumarray(line_of(starts)', 1, [sum(text == 10) + 1, 1])';
  used = tokens(tokens > 0);
  if isempty(used) || used(1) ~= 2 || any(used(2:end) ~= 3)
    return;
  end
  [v, count, ~, next] = sscanf(text, '%f');
  if count ~= numel(starts(starts)) || next <= numel(text)
    return;
  end
  n = v(1);
  ijw = reshape(v(3:end), 3, [])';
  idx = ijw(:, 1:2);
  if n < 0 || n ~= fix(n) || v(2) ~= size(ijw, 1) || any(idx(:) < 1 | idx(:) > n | idx(:) ~= fix(idx(:))) ...
     || ~all(isfinite(ijw(:, 3)))
    return;
  end
  ok = true;
end

% Line by line, with a message naming the first line at fault.
function [n, ijw] = parse_lines(file, text)
  lines = regexprep(regexp(text, '\r?\n', 'split'), '^\s+|\s+$', '');
  nums = cellfun(@(s) sscanf(s, '%f')', lines, 'UniformOutput', false);
  full_line = find(~cellfun(@isempty, lines));
  if isempty(full_line)
    error('ozmirel:biqmac', 'ozmirel.read_biqmac: %s is empty.', file);
  end
  first = full_line(1);
  head = nums{first};
  if numel(head) ~= 2 || any(head < 0 | head ~= fix(head)) || ~numel(regexp(lines{first}, '^\S+\s+\S+$'))
    fail(file, first, sprintf('''%s'': the first line reads ''n m''.', lines{first}));
  end
  n = head(1);
  rest = full_line(2:end);
  if numel(rest) ~= head(2)
    fail(file, first, sprintf('it announces %d entries, the file has %d.', head(2), numel(rest)));
  end
  ijw = zeros(numel(rest), 3);
  for r = 1:numel(rest)
    v = nums{rest(r)};
    if numel(v) ~= 3 || numel(regexp(lines{rest(r)}, '^\S+\s+\S+\s+\S+$')) ~= 1
      fail(file, rest(r), sprintf('''%s'': an entry line reads ''i j w''.', lines{rest(r)}));
    end
    if any(v(1:2) < 1 | v(1:2) > n | v(1:2) ~= fix(v(1:2)))
      fail(file, rest(r), sprintf('''%s'' names an index outside 1..%d.', lines{rest(r)}, n));
    end
    if ~isfinite(v(3))
      fail(file, rest(r), sprintf('''%s'': the value is not finite.', lines{rest(r)}));
    end
    ijw(r, :) = v;
  end
  key = sort(ijw(:, 1:2), 2);
  [~, first_seen] = unique(key, 'rows', 'first');
  dup = setdiff(1:size(key, 1), first_seen);
  if ~isempty(dup)
    d = dup(1);
    e = find(ismember(key, key(d, :), 'rows'), 1);
    fail(file, rest(d), sprintf('position (%d,%d) is given again (first on line %d).', ...
         ijw(d, 1), ijw(d, 2), rest(e)));
  end
end

function fail(file, line, what)
  ozmirel.file_error('ozmirel:biqmac', 'ozmirel.read_biqmac', file, line, what);
end
