% The Octave package: make_pkg.sh writes the tarball, pkg install builds and
% installs it into a temporary prefix from a clean home, and a fresh Octave
% that only ran "pkg load ozmirel" has every plug-in, the front door, its
% overview (help ozmirel.Contents), the examples, the solver program
% ozmirel_solve beside the plug-ins (a tiny 'mpi' solve on one and, where
% mpirun is, two processes), and runs README's quick start as written from a
% folder of its own.

%!test
%! root = fullfile(fileparts(which('ozmirel_pkg_test')), '..', '..');
%! tmp = tempname();
%! mkdir(tmp); mkdir(fullfile(tmp, 'home'));
%! unwind_protect
%!   [status, out] = system(sprintf('bash "%s" "%s"', fullfile(root, 'scripts', 'make_pkg.sh'), tmp));
%!   assert(status, 0, out);
%!   tarball = strtrim(out);
%!   assert(~isempty(regexp(tarball, 'ozmirel-\d+\.\d+\.\d+\.tar\.gz$', 'once')), tarball);
%!   [status, listing] = system(sprintf('tar tzf "%s"', tarball));
%!   for f = {'ozmirel/DESCRIPTION', 'ozmirel/INDEX', 'ozmirel/COPYING', 'ozmirel/src/Makefile', ...
%!            'ozmirel/src/ozmirel_config.h', 'ozmirel/inst/+ozmirel/theta.m', 'ozmirel/inst/+ozmirel/options.m', ...
%!            'ozmirel/inst/+ozmirel/Contents.m', 'ozmirel/inst/examples/petersen.col', 'ozmirel/inst/examples/theta_example.m'}
%!     assert(~isempty(strfind(listing, f{1})), f{1});
%!   end
%!   script = fullfile(tmp, 'use_pkg.m');
%!   fid = fopen(script, 'w');
%!   fprintf(fid, 'pkg prefix %s %s\n', fullfile(tmp, 'prefix'), fullfile(tmp, 'prefix'));
%!   fprintf(fid, 'pkg local_list %s\n', fullfile(tmp, 'octave_packages'));
%!   fprintf(fid, 'pkg install -local %s\n', tarball);
%!   fprintf(fid, 'pkg load ozmirel\n');
%!   fam = ozmirel.families(fullfile(root, 'problems'));
%!   names = [{fam.plugin}, {'eigfull', 'eigrange', 'eigfew', 'ozmirel_blas_threads', 'ozmirel_read'}];
%!   fprintf(fid, 'names = {%s};\n', strjoin(strcat('''', names, ''''), ', '));
%!   fprintf(fid, 'for k = 1:numel(names), assert(exist(names{k}) == 3, names{k}); end\n');
%!   fprintf(fid, 'fam = ozmirel.families(); assert(isequal({fam.name}, {%s}));\n', ...
%!           strjoin(strcat('''', {fam.name}, ''''), ', '));
%!   fprintf(fid, 'for k = 1:numel(fam), assert(~isempty(which([''ozmirel.'' fam(k).name])), fam(k).name); end\n');
%!   fprintf(fid, '[v, res] = ozmirel.theta([1 2; 2 3; 3 4; 4 5; 5 1]);\n');
%!   fprintf(fid, 'assert(abs(v - sqrt(5)) < 1e-5 && res.bound >= sqrt(5) - 1e-9);\n');
%!   fprintf(fid, 'assert(strncmp(which(''ozmirel.theta''), ''%s'', %d));\n', tmp, numel(tmp));
%!   fprintf(fid, 'assert(strncmp(which(''ozmirel_theta''), ''%s'', %d));\n', tmp, numel(tmp));
%!   fprintf(fid, 'assert(~isempty(strfind(evalc(''help ozmirel_theta''), ''ozmirel_theta(n, m, X0, E, opts)'')));\n');
%!   fprintf(fid, 'v = ozmirel.biq([0 -4 0; 0 0 0; 0 0 0]); assert(abs(v + 4) < 1e-4);\n');
%!   fprintf(fid, 'overview = evalc(''help ozmirel.Contents'');\n');
%!   fprintf(fid, 'assert(~isempty(strfind(overview, ''ozmirel.theta'')) && ~isempty(strfind(overview, ''examples'')), overview);\n');
%!   readme = fileread(fullfile(root, 'README.md'));
%!   quick = regexp(readme, '## Quick start.*?```matlab\n(.*?)```', 'tokens', 'once');
%!   fprintf(fid, '%s\n', strrep(quick{1}, 'addpath(''build/mex'')', ''));
%!   fprintf(fid, 'assert(abs(theta - 4) < 1e-5 && numel(res.stable) == 4);\n');
%!   % the solver program beside the plug-ins: the front door's 'mpi' runs it
%!   fprintf(fid, 'prog = fullfile(fileparts(which(''ozmirel_theta'')), ''ozmirel_solve'');\n');
%!   fprintf(fid, 'assert(strncmp(prog, ''%s'', %d) && exist(prog, ''file'') == 2, prog);\n', tmp, numel(tmp));
%!   fprintf(fid, '[v, res] = ozmirel.theta([1 2; 2 3; 3 4; 4 5; 5 1], ''mpi'', 1);\n');
%!   fprintf(fid, 'assert(abs(v - sqrt(5)) < 1e-5 && res.opts.mpi == 1);\n');
%!   if ! isempty(file_in_path(getenv('PATH'), 'mpirun'))
%!     fprintf(fid, 'try\n  [v, res] = ozmirel.theta([1 2; 2 3; 3 4; 4 5; 5 1], ''mpi'', 2);\n');
%!     fprintf(fid, '  assert(abs(v - sqrt(5)) < 1e-5 && res.opts.mpi == 2);\n');
%!     fprintf(fid, 'catch err\n  assert(! isempty(strfind(err.message, ''no distributed mode'')), err.message);\nend\n');
%!   end
%!   fprintf(fid, 'disp(''package ok'');\n');
%!   fclose(fid);
%!   % OMP_NUM_THREADS bounds the make jobs pkg install starts (nproc).
%!   cmd = sprintf(['cd "%s" && HOME="%s" OMP_NUM_THREADS=4 octave-cli --no-gui --norc --quiet ' ...
%!                  '--no-window-system "%s" 2>&1'], tmp, fullfile(tmp, 'home'), script);
%!   [status, out] = system(cmd);
%!   assert(status == 0 && ~isempty(strfind(out, 'package ok')), out);
%! unwind_protect_cleanup
%!   confirm_recursive_rmdir(false, 'local');
%!   rmdir(tmp, 's');
%! end_unwind_protect
