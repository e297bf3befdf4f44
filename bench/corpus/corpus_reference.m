function [value, source] = corpus_reference(family, name)
%CORPUS_REFERENCE  Stored reference value of a corpus instance (references.csv).
%   [value, source] = corpus_reference(family, name); NaN and '' when absent.
  persistent T
  if isempty(T)
    fid = fopen(fullfile(fileparts(mfilename('fullpath')), 'references.csv'));
    if fid < 0, value = NaN; source = ''; return; end
    fgetl(fid);
    T = textscan(fid, '%s %s %f %f %f %s %*[^\n]', 'Delimiter', ',');
    fclose(fid);
  end
  name = regexprep(name, '_merged$', '');   % same problem, same value
  k = find(strcmp(T{1}, family) & strcmp(T{2}, name), 1);
  if isempty(k), value = NaN; source = ''; return; end
  value = T{5}(k); source = T{6}{k};
end
