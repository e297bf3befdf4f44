function n = input_order(G, nv, edges)
%OZMIREL.INPUT_ORDER  The order a matrix, an edge list or a file would give, without building it.
%
%   n = ozmirel.input_order(G)
%   n = ozmirel.input_order(G, nv)
%   n = ozmirel.input_order(G, nv, edges)
%
%   G   a square matrix (its size), a k-by-2 or k-by-3 edge list (the largest
%       vertex number; at least nv) or the name of a regular BiqMac/G-set
%       file (the n of its first line 'n m', read from the first few bytes)
%   nv  vertex count asked for (default 0: none)
%   edges  false: G is a square matrix or a file only (default true)
%
%   n   that order, or NaN when G is none of these or its first line does
%       not read 'n m' (the reader then says what is wrong). Serves the
%       memory check (ozmirel.check_memory) before a reader or a front door
%       builds the dense matrix; it checks nothing itself.
%
%   Example:
%     ozmirel.input_order([1 2 1; 2 7 1])     % 7
%     ozmirel.input_order(sparse(5, 5))       % 5

  if nargin < 2, nv = 0; end
  if nargin < 3, edges = true; end
  n = NaN;
  if isstring(G) && isscalar(G), G = char(G); end
  if ischar(G)
    n = file_order(G);
    return;
  end
  if ~((isnumeric(G) || islogical(G)) && ismatrix(G) && isreal(G))
    return;
  end
  [r, c] = size(G);
  if r == c && r > 0
    n = r;
  elseif edges && any(c == [2 3]) && r > 0
    ij = double(G(:, 1:2));
    n = max([full(ij(:)); nv]);
  end
end

% The n of a BiqMac file's first line, read only from a regular file (a FIFO
% or a device is left to the reader, which refuses it).
function n = file_order(file)
  n = NaN;
  [st, err] = stat(file);
  if err ~= 0 || ~S_ISREG(st.mode)
    return;
  end
  fid = fopen(file, 'r');
  if fid < 0
    return;
  end
  head = fread(fid, 4096, 'uint8=>char')';
  fclose(fid);
  lf = find(head == 10, 1);
  if isempty(lf)
    return;
  end
  line = head(1:lf - 1);
  if any(line < 9 | line > 126)
    return;   % not text: the reader names the byte
  end
  t = regexp(line, '^\s*(\d{1,20})[ \t]+\d{1,20}[ \t\r]*$', 'tokens', 'once');
  if ~isempty(t)
    n = str2double(t{1});
  end
end
