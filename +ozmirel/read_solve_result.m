function r = read_solve_result(file)
%OZMIREL.READ_SOLVE_RESULT  Reads a result file of the solver program ozmirel_solve.
%
%   r = ozmirel.read_solve_result(file)
%
%   The file (written by ozmirel_solve, see its --help and README, "The
%   solver program") holds lines 'key value' and then numeric blocks
%   'name rows cols' followed by rows lines of cols numbers each, up to a
%   line 'end'.
%
%   r  struct with family (text), n, m, exit (text), pobj, dobj, gap, pinf,
%      dinf, itr, and when the file holds them bound, bound_met (logical),
%      mu, and the blocks y (m-by-1), X, S, Z (n-by-n); from the low-rank
%      engine (--engine lowrank) also engine 'lowrank', bound_kind
%      ('certified' or 'estimate'), bound_failure_prob, rank, cutval and
%      the blocks V (n-by-rank) and cut (n-by-1)
%
%   The file is read strictly: the keys family, n, m, exit, pobj, itr and
%   the block y must be there, each key and block once, every number read in
%   full (a decimal, or NaN, Inf, -Inf), the family and the exit known, y m-by-1
%   and X, S, Z n-by-n, nothing after 'end'; a low-rank result also rank
%   and V, n-by-rank. Its line 'checksum fnv1a64 HEX' (FNV-1a 64 of every
%   byte before it) must match; a file of the ADM engine written before
%   the program added that line is read without the check. Any other file
%   is an error naming it and the line.
%
%   Example:
%     f = tempname(); fid = fopen(f, 'w');
%     fprintf(fid, 'ozmirel_solve_result 1\nfamily theta\nn 1\nm 2\nexit optimal\npobj -2\nitr 3\ny 2 1\n1\n2\nend\n');
%     fclose(fid); r = ozmirel.read_solve_result(f)      % r.y is [1; 2]
%
%   See also OZMIREL.RUN_PROGRAM.

  if isstring(file) && isscalar(file), file = char(file); end
  if ~(ischar(file) && (isrow(file) || isempty(file)))
    error('ozmirel:program', 'ozmirel.read_solve_result: the file name must be text.');
  end
  % the solver program's parser (formats/): strict, and sized by the file
  [r, message] = ozmirel_read('result', file);
  if ~isempty(message)
    error('ozmirel:program', '%s: %s', 'ozmirel.read_solve_result', message);
  end
end
