% The MATLAB build script, run under Octave with Debian's libraries: every
% plug-in whose entry exists is built, the front door is put beside them, and
% the result computes what build/mex does.

%!test
%! root = fileparts(fileparts(fileparts(which('ozmirel_graphs'))));
%! out = tempname();
%! setenv('OZMIREL_BLAS_INT64', '0'); setenv('OZMIREL_F77_SUFFIX', '_');
%! setenv('OZMIREL_LIBS', '-llapack -lblas'); setenv('OZMIREL_ARPACK_LIBS', '-larpack');
%! here = pwd(); cd(tempdir());
%! unwind_protect
%!   addpath(root);
%!   evalc('make_ozmirel(out)');
%!   rmpath(root);
%! unwind_protect_cleanup
%!   cd(here);
%! end_unwind_protect
%! built = dir(fullfile(out, '*.mex'));
%! entries = [dir(fullfile(root, 'problems', '*', '*_mex.cpp')); dir(fullfile(root, 'eig', '*_mex.cpp')); ...
%!            dir(fullfile(root, 'formats', '*_mex.cpp')); dir(fullfile(root, 'lowrank', '*_mex.cpp'))];
%! entries = entries(cellfun(@isempty, strfind({entries.folder}, [filesep '_'])));   % not problems/_template
%! assert(numel(built), numel(entries));
%! % the front door beside them: the shared part, every family's and the list
%! fam = ozmirel.families(fullfile(root, 'problems'));
%! assert(isequal(ozmirel.families(fullfile(out, '+ozmirel', 'problems')), fam));
%! for f = [{'options', 'families', 'Contents'}, {fam.name}]
%!   assert(exist(fullfile(out, '+ozmirel', [f{1} '.m']), 'file') == 2, f{1});
%! end
%! % its overview lists the families as the CMake build's does (scripts/write_contents.sh)
%! assert(strcmp(fileread(fullfile(out, '+ozmirel', 'Contents.m')), ...
%!               fileread(fullfile(fileparts(which('ozmirel.options')), 'Contents.m'))));
%! [n, E] = ozmirel_graphs('petersen');
%! o = struct('mxitr', 40);
%! [X1, S1, y1, i1] = ozmirel_theta(n, 16, eye(n) / n, E, o);
%! addpath(out);
%! unwind_protect
%!   % each plug-in loads (no unresolved symbol) and answers with its own message
%!   for b = built'
%!     [~, name] = fileparts(b.name);
%!     msg = '';
%!     try
%!       feval(name);
%!     catch e
%!       msg = e.message;
%!     end
%!     assert(strncmp(msg, [name ': '], numel(name) + 2) && isempty(strfind(msg, 'symbol')), msg);
%!     assert(strcmp(which(name), fullfile(out, b.name)));
%!   end
%!   [X2, S2, y2, i2] = ozmirel_theta(n, 16, eye(n) / n, E, o);
%! unwind_protect_cleanup
%!   rmpath(out);
%!   confirm_recursive_rmdir(false, 'local'); rmdir(out, 's');
%! end_unwind_protect
%! assert(X2, X1, 1e-12); assert(i2.pobj, i1.pobj, 1e-12);

## An ARPACK library that cannot be linked stops only eigfew: a warning names
## it, and the other plug-ins are built (two of them here, to keep it short).
%!test
%! root = fileparts(fileparts(fileparts(which('ozmirel_graphs'))));
%! out = tempname();
%! setenv('OZMIREL_BLAS_INT64', '0'); setenv('OZMIREL_F77_SUFFIX', '_');
%! setenv('OZMIREL_LIBS', '-llapack -lblas'); setenv('OZMIREL_ARPACK_LIBS', '-lozmirel_no_such_arpack');
%! setenv('OZMIREL_PLUGINS', 'eigfew eigfull');
%! here = pwd(); cd(tempdir());
%! unwind_protect
%!   addpath(root);
%!   lastwarn('');
%!   evalc('make_ozmirel(out)');
%!   [msg, id] = lastwarn();
%!   rmpath(root);
%! unwind_protect_cleanup
%!   cd(here);
%!   setenv('OZMIREL_ARPACK_LIBS', '-larpack'); setenv('OZMIREL_PLUGINS', '');
%! end_unwind_protect
%! built = dir(fullfile(out, '*.mex'));
%! confirm_recursive_rmdir(false, 'local'); rmdir(out, 's');
%! assert(id, 'ozmirel:make');
%! assert(! isempty(strfind(msg, 'eigfew was not built (-lozmirel_no_such_arpack)')), msg);
%! assert({built.name}, {'eigfull.mex'});
