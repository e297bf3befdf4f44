function file_error(id, caller, file, line, what)
%OZMIREL.FILE_ERROR  Raises a reader's error naming the file and the line, every byte readable.
%
%   ozmirel.file_error(id, caller, file, line, what)
%
%   id, caller  error identifier and the reader's name
%   file        the file name;  line  the line number (from 1)
%   what        what is wrong, usually quoting the line
%
%   Bytes outside printable ASCII (a UTF-8 byte-order mark inside the file,
%   a tab, non-ASCII text) show as \xHH, so the message shows what the file
%   holds; a byte-order mark is also named as such.
%
%   Example:
%     ozmirel.file_error('demo:id', 'demo', 'g.col', 3, ['''' char([239 187 191]) 'e 1 2'''])
%     % error: demo: g.col, line 3: '\xEF\xBB\xBFe 1 2' (\xEF\xBB\xBF is a UTF-8 byte-order mark, U+FEFF)
%
%   See also OZMIREL.READ_TEXT.

  bom = char([239 187 191]);
  note = '';
  if ~isempty(strfind(what, bom))
    note = ' (\xEF\xBB\xBF is a UTF-8 byte-order mark, U+FEFF)';
  end
  odd = what < 32 | what > 126;
  if any(odd)
    parts = num2cell(what);
    parts(odd) = arrayfun(@(b) sprintf('\\x%02X', b), double(what(odd)), 'UniformOutput', false);
    what = [parts{:}];
  end
  error(id, '%s: %s, line %d: %s%s', caller, file, line, what, note);
end
