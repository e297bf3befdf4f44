function [fam, common, in_ftol] = families(folder)
%OZMIREL.FAMILIES  The problem families and what the front door knows of each.
%
%   fam = ozmirel.families()
%   fam = ozmirel.families(folder)
%   [fam, common] = ozmirel.families(...)
%   [fam, common, in_ftol] = ozmirel.families(...)
%
%   folder  a folder holding families.txt and <name>/family.txt for each name
%           it lists: the repository's problems/ folder, or (the default) the
%           copy the build puts beside this file (in the repository itself:
%           problems/)
%
%   fam     struct array, one element per family in the order of the list:
%             name     e.g. 'theta'
%             plugin   the plug-in's name, ozmirel_<name>
%             summary  one line on what it solves (the package overview's)
%             uses     cell of other family folders whose sources it compiles
%             outputs  number of outputs of the plug-in
%             front    cell of front-door option fields of its own (theta: n, complement)
%             start    struct: marks (fields an earlier result must have), without
%                      (fields it must not have), what (size text with %d for the
%                      order) and offset (added to the order in that text)
%             set      struct: the values of ozmirel.options(name) that differ
%                      from the common set (fields of in_ftol in units of ftol)
%             format   the solver program's problem file: dimacs, biqmac, entries,
%                      rudy or fap ('' when the program reads none)
%             sense    'max' (the value is -pobj) or 'min'
%             x0       the standard start: 'I' or 'I/n'
%
%   common  struct: the common option set every family starts from, in the
%           order of its fields (options.txt in the same folder)
%   in_ftol cell of the fields whose values (in common and in each set) are
%           multiples of ftol: options.txt writes the word ftol after them
%
%   A family is the folder problems/<name> plus its line in
%   problems/families.txt (see there); family.txt holds lines "key value...".
%
%   Example:
%     fam = ozmirel.families();
%     {fam.name}                 % theta, thetaplus, biq, fap, maxcut
%
%   See also OZMIREL.OPTIONS.

  % read once per folder and session (clear ozmirel.families reads again)
  persistent cache default_folder
  if isempty(cache)
    cache = struct('folder', {}, 'fam', {}, 'common', {}, 'in_ftol', {});
  end
  if nargin < 1
    if isempty(default_folder)
      % the build's copy beside this file, or in the repository problems/ itself
      here = fileparts(mfilename('fullpath'));
      default_folder = fullfile(here, 'problems');
      if ~exist(fullfile(default_folder, 'families.txt'), 'file')
        default_folder = fullfile(fileparts(here), 'problems');
      end
    end
    folder = default_folder;
  end
  hit = find(strcmp({cache.folder}, folder), 1);
  if ~isempty(hit)
    fam = cache(hit).fam;
    common = cache(hit).common;
    in_ftol = cache(hit).in_ftol;
    return;
  end
  names = text_lines(fullfile(folder, 'families.txt'));
  fam = struct('name', {}, 'plugin', {}, 'summary', {}, 'uses', {}, 'outputs', {}, ...
               'front', {}, 'start', {}, 'set', {}, 'format', {}, 'sense', {}, 'x0', {});
  for i = 1:numel(names)
    name = names{i};
    f = struct('name', name, 'plugin', ['ozmirel_' name], 'summary', '', 'uses', {{}}, 'outputs', 0, ...
               'front', {{}}, 'start', struct('marks', {{}}, 'without', {{}}, 'what', '', ...
               'offset', 0), 'set', struct(), 'format', '', 'sense', '', 'x0', 'I');
    for line = text_lines(fullfile(folder, name, 'family.txt'))
      [key, rest] = strtok(line{1});
      rest = strtrim(rest);
      words = strsplit(rest);
      switch key
        case 'summary',       f.summary = rest;
        case 'uses',          f.uses = words;
        case 'outputs',       f.outputs = str2double(rest);
        case 'front',         f.front = words;
        case 'start_marks',   f.start.marks = words;
        case 'start_without', f.start.without = words;
        case 'start_what',    f.start.what = rest;
        case 'start_offset',  f.start.offset = str2double(rest);
        case 'format',        f.format = rest;
        case 'sense',         f.sense = rest;
        case 'x0',            f.x0 = rest;
        case {'rows', 'matrices'}   % the program's registry only
        otherwise,            f.set.(key) = str2double(rest);
      end
    end
    fam(i) = f;
  end
  common = struct();
  in_ftol = {};
  for line = text_lines(fullfile(folder, 'options.txt'))
    words = strsplit(line{1});
    common.(words{1}) = str2double(words{2});
    if numel(words) > 2 && strcmp(words{3}, 'ftol')
      in_ftol{end + 1} = words{1};
    end
  end
  cache(end + 1) = struct('folder', folder, 'fam', fam, 'common', common, 'in_ftol', {in_ftol});
end

% The lines of a text file without comments (from #) and blank lines.
function lines = text_lines(file)
  fid = fopen(file, 'r');
  if fid < 0
    error('ozmirel:families', 'ozmirel.families: cannot read %s.', file);
  end
  text = fread(fid, Inf, '*char')';
  fclose(fid);
  lines = regexprep(regexp(text, '[^\r\n]+', 'match'), '#.*$', '');
  lines = strtrim(lines);
  lines = lines(~cellfun(@isempty, lines));
end
