function Q = read_biqmac(file)
%OZMIREL.READ_BIQMAC  Reads a quadratic binary problem in the BiqMac format.
%
%   Q = ozmirel.read_biqmac(file)
%
%   The file's first line holds 'n m' (variables and entries), then come m
%   lines 'i j w' (1-based, one triangle; blank lines are skipped). Each line
%   sets Q(i,j) = Q(j,i) = w, so the objective x'Qx counts an off-diagonal w
%   twice. A position given twice, an index outside 1..n or a malformed line
%   is an error naming the file and the line.
%
%   Q  n-by-n symmetric matrix (full)
%
%   Example:
%     f = tempname(); fid = fopen(f, 'w');
%     fprintf(fid, '2 3\n1 1 -1\n2 2 -1\n1 2 2\n'); fclose(fid);
%     Q = ozmirel.read_biqmac(f)          % [-1 2; 2 -1]
%
%   See also OZMIREL.BIQ.

  if isstring(file) && isscalar(file), file = char(file); end
  if ~(ischar(file) && isrow(file))
    error('ozmirel:biqmac', 'ozmirel.read_biqmac: the file name must be text.');
  end
  fid = fopen(file, 'r');
  if fid < 0
    error('ozmirel:biqmac', 'ozmirel.read_biqmac: cannot open ''%s''.', file);
  end
  text = fread(fid, Inf, '*char')';
  fclose(fid);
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
  Q = full(sparse(key(:, 1), key(:, 2), ijw(:, 3), n, n));
  Q = Q + triu(Q, 1)';
end

function fail(file, line, what)
  error('ozmirel:biqmac', 'ozmirel.read_biqmac: %s, line %d: %s', file, line, what);
end
