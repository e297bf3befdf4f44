function [value, source] = corpus_reference(family, name)
%CORPUS_REFERENCE  Stored reference value of a corpus instance (references.csv).
%   [value, source] = corpus_reference(family, name); NaN and '' when absent.
%   A k = 2 FAP instance with equality pairs takes the value of its merged form
%   (corpus_fap_merge: the same problem with a strictly feasible point, on
%   which the peers agree; on the original they do not).
  persistent T
  if isempty(T)
    T = struct('key', {{}}, 'value', [], 'source', {{}});
    fid = fopen(fullfile(fileparts(mfilename('fullpath')), 'references.csv'));
    if fid < 0, value = NaN; source = ''; return; end
    fgetl(fid);
    while ischar(l = fgetl(fid))
      c = strsplit(l, ',');
      T.key{end + 1} = [c{1} '/' c{2}]; T.value(end + 1) = str2double(c{5});
      T.source{end + 1} = c{6};
    end
    fclose(fid);
  end
  value = NaN; source = '';
  keys = {[family '/' name], [family '/' name '_merged'], [family '/' regexprep(name, '_merged$', '')]};
  for t = 1:numel(keys)
    k = find(strcmp(T.key, keys{t}), 1);
    if ! isempty(k) && ! isnan(T.value(k))
      value = T.value(k); source = T.source{k};
      if t > 1, source = [source ' (merged form)']; end
      return;
    end
  end
end
