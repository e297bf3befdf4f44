% The one list of families, problems/families.txt: every folder under
% problems/ is listed and every listed family has its folder with all a
% family needs; the build carries the same list (ozmirel.families in
% build/mex), every listed plug-in and front door is built, every family has
% its option set, and the overview names every family.

%!shared root, problems, fam
%! root = fileparts(fileparts(fileparts(which('ozmirel_family_sample'))));
%! problems = fullfile(root, 'problems');
%! fam = ozmirel.families(problems);

%!test
%! d = dir(problems);
%! folders = {d([d.isdir] & ~strncmp({d.name}, '.', 1)).name};
%! names = {fam.name};
%! missing = setdiff(folders, names);
%! assert(isempty(missing), sprintf('problems/%s is not in problems/families.txt', strjoin(missing, ', problems/')));
%! absent = setdiff(names, folders);
%! assert(isempty(absent), sprintf('problems/families.txt names %s, which has no folder', strjoin(absent, ', ')));
%! assert(numel(unique(names)), numel(names));

%!test
%! for f = fam
%!   here = fullfile(problems, f.name);
%!   for file = {'CMakeLists.txt', [f.plugin '_mex.cpp'], [f.plugin '.m'], ...
%!               fullfile('+ozmirel', [f.name '.m']), 'family.txt', 'sample.m'}
%!     assert(exist(fullfile(here, file{1}), 'file') == 2, sprintf('problems/%s/%s is missing', f.name, file{1}));
%!   end
%!   assert(all(ismember(f.uses, {fam.name})), f.name);
%!   assert(all(ismember(f.front, {'n', 'complement', 'engine'})), f.name);   % the fields merge_options checks
%!   assert(f.outputs >= 4, f.name);
%!   assert(~isempty(f.start.marks) && ~isempty(strfind(f.start.what, '%d')), f.name);
%! end

## the build's copy of the list, the plug-ins and front doors built, the sets
%!test
%! built = ozmirel.families();
%! assert(isequal(built, fam));
%! overview = fileread(fullfile(root, '+ozmirel', 'Contents.m'));
%! for f = fam
%!   assert(exist(f.plugin) == 3, f.plugin);
%!   assert(~isempty(which(['ozmirel.' f.name])), f.name);
%!   o = ozmirel.options(f.name);
%!   assert(o.max_mu_itr, f.set.max_mu_itr);
%!   assert(o.bound_tol, f.set.bound_tol * 1e-6, 1e-20);
%!   assert(~isempty(strfind(overview, ['ozmirel.' f.name ' '])), f.name);
%!   assert(~isempty(strfind(overview, f.plugin)), f.plugin);
%! end

## each sample call runs, with the plug-in's outputs
%!test
%! for k = 1:numel(fam)
%!   [name, nout, args] = ozmirel_family_sample(k, 5, struct('mxitr', 5));
%!   out = cell(1, nout);
%!   [out{:}] = feval(name, args{:});
%!   assert(isfield(out{end}, 'exit') && isfield(out{end}, 'pobj'), name);
%! end

%!error <unknown family 'nosuch'> ozmirel.options('nosuch')
