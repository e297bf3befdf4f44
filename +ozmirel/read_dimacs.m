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
%   file, the line and what is wrong with it, quoting at most 60 bytes of
%   the line, bytes outside printable ASCII shown as \xHH; a control byte,
%   a number that is not written in digits, n beyond 46340 (or beyond what
%   a solve could hold in this machine's memory), and a directory, FIFO or
%   device instead of a file are refused. The parser is the solver
%   program's (ozmirel_read), so both give the same verdict on a file.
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

  file = file_name(file, 'ozmirel.read_dimacs', 'ozmirel:dimacs');
  % the solver program's parser (formats/), so that both read a file alike
  [n, E, message] = ozmirel_read('dimacs', file);
  if ~isempty(message)
    % an order whose solve cannot fit is refused as every entry refuses it
    id = 'ozmirel:dimacs';
    if ~isempty(strfind(message, ': the solve needs about ')), id = 'ozmirel:memory'; end
    error(id, '%s: %s', 'ozmirel.read_dimacs', message);
  end
end

function file = file_name(file, caller, id)
  if isstring(file) && isscalar(file), file = char(file); end
  if ~(ischar(file) && (isrow(file) || isempty(file)))
    error(id, '%s: the file name must be text.', caller);
  end
end
