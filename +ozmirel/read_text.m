function text = read_text(file, caller, id)
%OZMIREL.READ_TEXT  The bytes of a text file as one char row, a leading byte-order mark dropped.
%
%   text = ozmirel.read_text(file, caller, id)
%
%   file    name of the file (char row or string scalar)
%   caller  name shown in messages, e.g. 'ozmirel.read_dimacs'
%   id      identifier of the errors, e.g. 'ozmirel:dimacs'
%
%   A directory, a FIFO or a device is refused as such, never opened.
%
%   text    the file's bytes, one char each (no decoding, so that positions
%           are byte positions), without a UTF-8 byte-order mark
%           (EF BB BF) at its start, as editors on Windows write one
%
%   Example:
%     f = tempname(); fid = fopen(f, 'w'); fwrite(fid, [239 187 191 double('p edge 1 0')]); fclose(fid);
%     ozmirel.read_text(f, 'demo', 'demo:id')        % 'p edge 1 0'
%
%   See also OZMIREL.READ_DIMACS, OZMIREL.READ_BIQMAC, OZMIREL.FILE_ERROR.

  if isstring(file) && isscalar(file), file = char(file); end
  if ~(ischar(file) && isrow(file))
    error(id, '%s: the file name must be text.', caller);
  end
  % a regular file only: a FIFO without a writer would block, a device
  % (/dev/zero) never end
  [st, status] = stat(file);
  if status ~= 0
    error(id, '%s: cannot open ''%s''.', caller, file);
  end
  if ~S_ISREG(st.mode)
    kinds = {@S_ISDIR, 'a directory'; @S_ISFIFO, 'a FIFO (named pipe)'; @S_ISCHR, 'a character device'; ...
             @S_ISBLK, 'a block device'; @S_ISSOCK, 'a socket'};
    kind = 'not a regular file';
    for k = 1:rows(kinds)
      if kinds{k, 1}(st.mode), kind = kinds{k, 2}; break; end
    end
    error(id, '%s: %s: %s, not a regular file.', caller, file, kind);
  end
  fid = fopen(file, 'r');
  if fid < 0
    error(id, '%s: cannot open ''%s''.', caller, file);
  end
  text = fread(fid, Inf, 'uint8=>char')';
  fclose(fid);
  if numel(text) >= 3 && isequal(double(text(1:3)), [239 187 191])
    text = text(4:end);
  end
end
