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
%      mu, and the blocks y (m-by-1), X, S, Z (n-by-n)
%
%   A file that is not such a result (or is cut short) is an error naming it.
%
%   Example:
%     f = tempname(); fid = fopen(f, 'w');
%     fprintf(fid, 'ozmirel_solve_result 1\nfamily theta\nexit optimal\npobj -2\nitr 3\ny 2 1\n1\n2\nend\n');
%     fclose(fid); r = ozmirel.read_solve_result(f)      % r.y is [1; 2]
%
%   See also OZMIREL.RUN_PROGRAM.

  fid = fopen(file, 'r');
  if fid < 0
    error('ozmirel:program', 'ozmirel.read_solve_result: cannot open ''%s''.', file);
  end
  text = fread(fid, Inf, '*char')';
  fclose(fid);
  % the whole text at once: sscanf on it reads a block several times faster than fscanf
  breaks = [find(text == 10), numel(text) + 1];   % line ends
  [head, pos] = next_line(text, breaks, 1);
  if ~strcmp(head, 'ozmirel_solve_result 1')
    error('ozmirel:program', 'ozmirel.read_solve_result: %s is not a result file of ozmirel_solve.', file);
  end
  r = struct();
  done = false;
  while pos <= numel(text)
    [line, pos] = next_line(text, breaks, pos);
    if isempty(line), continue; end
    [key, rest] = strtok(line);
    rest = strtrim(rest);
    switch key
      case 'end'
        done = true;
        break;
      case {'family', 'exit'}
        r.(key) = rest;
      case {'y', 'X', 'S', 'Z'}
        shape = sscanf(rest, '%d %d');
        if numel(shape) ~= 2
          error('ozmirel:program', 'ozmirel.read_solve_result: %s: the block line ''%s'' reads ''name rows cols''.', file, line);
        end
        [a, count, ~, next] = sscanf(text(pos:end), '%f', prod(shape));
        if count ~= prod(shape)
          error('ozmirel:program', 'ozmirel.read_solve_result: %s: block %s ends early.', file, key);
        end
        pos = pos + next - 1;
        r.(key) = reshape(a, shape(2), shape(1))';
      case 'bound_met'
        r.bound_met = str2double(rest) ~= 0;
      otherwise
        r.(key) = str2double(rest);
    end
  end
  if ~done
    error('ozmirel:program', 'ozmirel.read_solve_result: %s is cut short (no line ''end'').', file);
  end
end

% The line of text starting at pos, trimmed, and the position after its end
% (breaks: the positions of the line ends, numel(text) + 1 last).
function [line, pos] = next_line(text, breaks, pos)
  stop = breaks(find(breaks >= pos, 1));
  line = strtrim(text(pos:stop - 1));
  pos = stop + 1;
end
