function Q = read_biqmac(file, as_sparse)
%OZMIREL.READ_BIQMAC  Reads a quadratic binary problem in the BiqMac format.
%
%   Q = ozmirel.read_biqmac(file)
%   Q = ozmirel.read_biqmac(file, true)      (sparse, of any order)
%
%   The file's first line holds 'n m' (variables and entries), then come m
%   lines 'i j w' (1-based, one triangle; blank lines are skipped). Each line
%   sets Q(i,j) = Q(j,i) = w, so the objective x'Qx counts an off-diagonal w
%   twice. A position given twice, an index outside 1..n or a malformed line
%   is an error naming the file and the line. Numbers are plain decimals
%   (an optional sign, digits, an optional fraction and exponent: no hex,
%   no '1,5', no trailing letters), values finite, n at most 46339 (the
%   solve lifts Q to order n + 1; at most what a solve could hold in this
%   machine's memory). A UTF-8 byte-order mark at the start of the file is
%   skipped and CR LF line ends are fine. The parser is the solver
%   program's (ozmirel_read), so both give the same verdict on a file.
%
%   Q  n-by-n symmetric matrix (full; sparse with as_sparse true, and then
%      no limit on n but a 32-bit index and no memory check)
%
%   Example:
%     f = tempname(); fid = fopen(f, 'w');
%     fprintf(fid, '2 3\n1 1 -1\n2 2 -1\n1 2 2\n'); fclose(fid);
%     Q = ozmirel.read_biqmac(f)          % [-1 2; 2 -1]
%
%   See also OZMIREL.BIQ.

  if isstring(file) && isscalar(file), file = char(file); end
  if ~(ischar(file) && (isrow(file) || isempty(file)))
    error('ozmirel:biqmac', 'ozmirel.read_biqmac: the file name must be text.');
  end
  % the solver program's parser (formats/), so that both read a file alike
  if nargin > 1 && as_sparse
    [Q, message] = ozmirel_read('biqmac', file, 'sparse');
  else
    [Q, message] = ozmirel_read('biqmac', file);
  end
  if ~isempty(message)
    % an order whose solve cannot fit is refused as every entry refuses it
    id = 'ozmirel:biqmac';
    if ~isempty(strfind(message, ': the solve needs about ')), id = 'ozmirel:memory'; end
    error(id, '%s: %s', 'ozmirel.read_biqmac', message);
  end
end
