% The solver program ozmirel_solve end to end: on files written here, the same
% values, exits and iteration counts as the plug-ins with the family's option
% set (so its defaults are that set); the front door's option 'mpi' returning
% the same result as without it; mpirun -np 1 with a hostfile whose name
% would inject a command if it were not quoted; clear errors on bad input;
% Ctrl-C ending the solve "interrupted" with the result written.

%!function f = write_text(text)
%!  f = tempname();
%!  fid = fopen(f, 'w'); fprintf(fid, '%s', text); fclose(fid);
%!endfunction

% Runs the program on file with the extra words; status, stderr text, result.
%!function [status, err, r] = solve(family, file, varargin)
%!  out = tempname(); errf = tempname();
%!  words = cellfun(@ozmirel_quote, varargin, 'UniformOutput', false);
%!  status = system(sprintf('%s %s %s %s %s 2> %s', ozmirel_quote(ozmirel_program()), family, ozmirel_quote(file), ...
%!                          ozmirel_quote(out), strjoin(words, ' '), ozmirel_quote(errf)));
%!  fid = fopen(errf); err = strtrim(fread(fid, Inf, '*char')'); fclose(fid); delete(errf);
%!  r = [];
%!  if status == 0
%!    r = ozmirel.read_solve_result(out); delete(out);
%!  end
%!endfunction

%!function check_same(r, info, X, y, why)
%!  rel = @(a, b) abs(a - b) / max(1, abs(b));
%!  assert(r.exit, info.exit, why);
%!  assert(r.itr, info.itr, why);
%!  assert(rel(r.pobj, info.pobj) < 1e-8, why);
%!  assert(rel(r.dobj, info.dobj) < 1e-8, why);
%!  assert(rel(r.bound, info.bound) < 1e-8, why);
%!  assert(max(abs(r.X(:) - X(:))) < 1e-8 * max(1, max(abs(X(:)))), why);
%!  assert(max(abs(r.y(:) - y(:))) < 1e-8 * max(1, max(abs(y(:)))), why);
%!endfunction

%!function E = petersen()
%!  E = [1 2; 2 3; 3 4; 4 5; 1 5; 1 6; 2 7; 3 8; 4 9; 5 10; 6 8; 8 10; 7 10; 7 9; 6 9];
%!endfunction

%!function f = dimacs(n, E)
%!  f = write_text(sprintf('c test graph\np edge %d %d\n%s', n, rows(E), sprintf('e %d %d\n', E')));
%!endfunction

## Theta of the Petersen graph (4) and of C5 (sqrt 5), theta-plus of C5: the
## program's default options are ozmirel.options(family), so its result is
## the plug-in's with that set.
%!test
%! cases = {{'theta', 10, petersen(), 4}, {'theta', 5, [1 2; 2 3; 3 4; 4 5; 1 5], sqrt(5)}, ...
%!          {'thetaplus', 5, [1 2; 2 3; 3 4; 4 5; 1 5], sqrt(5)}};
%! for c = cases
%!   [family, n, E, value] = c{1}{:};
%!   f = dimacs(n, E);
%!   [status, err, r] = solve(family, f, '--bound', '1', '--X');
%!   delete(f);
%!   assert(status, 0, err);
%!   assert(-r.pobj, value, 1e-5);
%!   assert([r.value, r.value_bound], -[r.pobj, r.bound]);   % theta maximises
%!   assert(r.value_bound >= value - 1e-9);
%!   o = ozmirel.options(family); o.bound = 1;
%!   m = rows(E) + 1;
%!   if strcmp(family, 'theta')
%!     [X, ~, y, info] = ozmirel_theta(n, m, eye(n) / n, sortrows(sort(E, 2)), o);
%!   else
%!     [X, ~, y, ~, info] = ozmirel_thetaplus(n, m, eye(n) / n, sortrows(sort(E, 2)), o);
%!   end
%!   check_same(r, info, X, y, family);
%!   assert(r.m, m);
%! end

## The same lines on stdout as the plug-in prints: the settings (record > 9)
## and the iteration lines.
%!test
%! f = dimacs(5, [1 2; 2 3; 3 4; 4 5; 1 5]); out = tempname();
%! [status, text] = system(sprintf('%s theta %s %s --record 10', ozmirel_quote(ozmirel_program()), ozmirel_quote(f), ozmirel_quote(out)));
%! delete(f); delete(out);
%! assert(status, 0);
%! o = ozmirel.options('theta'); o.record = 10;
%! expected = evalc('[X, S, y, info] = ozmirel_theta(5, 6, eye(5) / 5, [1 2; 1 5; 2 3; 3 4; 4 5], o);');
%! assert(text, expected);
%! assert(numel(strsplit(strtrim(text), "\n")) > info.itr);

## A small BIQ from a BiqMac file (lifted as ozmirel.biq lifts it), a max-cut
## from a G-set file and a FAP from its file: the plug-ins' results.
%!test
%! Q = [-1 2 0; 2 -3 1; 0 1 0.5];
%! f = write_text(sprintf('3 5\n1 1 -1\n1 2 2\n2 2 -3\n2 3 1\n3 3 0.5\n'));
%! [status, err, r] = solve('biq', f, '--bound', '1', '--X');
%! delete(f);
%! assert(status, 0, err);
%! o = ozmirel.options('biq'); o.bound = 1;
%! [X, ~, y, ~, info] = ozmirel_biq(eye(4), [Q, zeros(3, 1); zeros(1, 4)], o);
%! check_same(r, info, X, y, 'biq');
%! % the relaxation bounds the binary optimum from below
%! xs = dec2bin(0:7, 3) - '0';                 % every binary x, one a row
%! best = min(sum((xs * Q) .* xs, 2));
%! assert(r.bound <= best + 1e-9);
%! assert([r.value, r.value_bound], [r.pobj, r.bound]);       % BIQ minimises
%!
%! W = zeros(5); E = [1 2; 2 3; 3 4; 4 5; 1 5]; w = [1 2 1 3 1];
%! W(sub2ind([5 5], E(:, 1), E(:, 2))) = w; W = W + W';
%! f = write_text(sprintf('5 5\n%s', sprintf('%d %d %g\n', [E, w']')));
%! [status, err, r] = solve('maxcut', f, '--bound', '1', '--X');
%! delete(f);
%! assert(status, 0, err);
%! o = ozmirel.options('maxcut'); o.bound = 1;
%! [X, ~, y, info] = ozmirel_maxcut(eye(5), W, o);
%! check_same(r, info, X, y, 'maxcut');
%!
%! C = [0 1 -1 0; 1 0 2 0; -1 2 0 1; 0 0 1 0];
%! f = write_text(sprintf(['c four vertices, three classes\np fap 4 3\ne 1 2\ni 2 3\ni 4 3\n' ...
%!                         'w 1 2 1\nw 1 3 -1\nw 2 3 2\nw 3 4 1\n']));
%! [status, err, r] = solve('fap', f, '--bound', '1', '--X');
%! delete(f);
%! assert(status, 0, err);
%! o = ozmirel.options('fap'); o.bound = 1;
%! pairs = [1 + 4 * 1; 2 + 4 * 2; 3 + 4 * 3];
%! [X, ~, y, info] = ozmirel_fap(4, 7, 3, 1, 2, eye(4), C, pairs, o);
%! check_same(r, info, X, y, 'fap');

## The front door with 'mpi', 1 runs the program and returns the same res:
## the same fields and values as the plug-in's solve (a warm start included).
%!test
%! C5 = [1 2; 2 3; 3 4; 4 5; 1 5];
%! calls = {{@ozmirel.theta, petersen()}, {@ozmirel.thetaplus, C5}, ...
%!          {@ozmirel.biq, [-1 4; 0 -1], [1; -2]}, {@ozmirel.maxcut, C5}, ...
%!          {@ozmirel.fap, 3, 3, [1 2], [2 3], -ones(3)}, ...
%!          {@ozmirel.theta, C5, 'newton', 1, 'newton_start', 0}};
%! for c = calls
%!   fn = c{1}{1}; args = c{1}(2:end);
%!   [v1, r1] = fn(args{:});
%!   [v2, r2] = fn(args{:}, 'mpi', 1);
%!   why = func2str(fn);
%!   assert(sort(fieldnames(r2)), sort(fieldnames(r1)), why);
%!   assert(abs(v2 - v1) <= 1e-8 * max(1, abs(v1)), why);
%!   assert(abs(r2.bound - r1.bound) <= 1e-8 * max(1, abs(r1.bound)), why);
%!   assert({r2.exit, r2.itr}, {r1.exit, r1.itr}, why);
%!   assert(r2.X, r1.X, 1e-8);
%!   assert(r2.y, r1.y, 1e-8);
%!   assert(r2.mu, r1.mu, 1e-12);
%!   assert(r2.opts.mpi, 1); assert(~isfield(r1.opts, 'mpi'));
%! end
%! [~, r0] = ozmirel.theta(C5, 'ftol', 1e-3);
%! [v1, r1] = ozmirel.theta(C5, 'start', r0);
%! [v2, r2] = ozmirel.theta(C5, 'start', r0, 'mpi', 1);
%! assert({r2.exit, r2.itr}, {r1.exit, r1.itr});
%! assert(v2, v1, 1e-8);

## mpirun -np 1 with a hostfile whose name holds quotes, spaces, a semicolon
## and a command substitution: the solve runs, nothing is executed; with
## -np 2 the distributed solve runs or the build says it has none.
%!test
%! if isempty(file_in_path(getenv('PATH'), 'mpirun')) || ~isempty(getenv('OZMIREL_SANITIZED'))
%!   return;   % no MPI launcher (or under the sanitizers, where MPI is not built)
%! end
%! d = tempname(); mkdir(d);
%! here = pwd();
%! unwind_protect
%!   cd(d);
%!   h = fullfile(d, 'host''s file; touch pwned_1 "x" $(touch pwned_2) `touch pwned_3`');
%!   fid = fopen(h, 'w'); fprintf(fid, 'localhost slots=2\n'); fclose(fid);
%!   [v1, r1] = ozmirel.theta(petersen());
%!   [v2, r2] = ozmirel.theta(petersen(), 'mpi', 1, 'hostfile', h);
%!   assert(v2, v1, 1e-8 * v1);
%!   assert({r2.exit, r2.itr}, {r1.exit, r1.itr});
%!   assert(isempty(dir(fullfile(d, 'pwned*'))));
%!   assert(isempty(dir('pwned*')));
%!   % two processes: the distributed solve where the build has one, else its refusal
%!   try
%!     [v3, r3] = ozmirel.theta(petersen(), 'mpi', 2, 'hostfile', h);
%!     assert(abs(v3 - v1) < 1e-6 * v1 && strcmp(r3.exit, 'optimal'));
%!   catch err
%!     assert(~isempty(strfind(err.message, 'no distributed mode')), err.message);
%!   end
%! unwind_protect_cleanup
%!   cd(here);
%!   confirm_recursive_rmdir(false, 'local');
%!   rmdir(d, 's');
%! end_unwind_protect

## Bad input: a clear message on stderr and status 1, no crash, no result;
## through the front door the error names the caller.
%!test
%! f = write_text(sprintf('p edge 5 1\ne 1 6\n'));
%! [status, err] = solve('theta', f);
%! assert(status, 1);
%! assert(err, sprintf('ozmirel_solve: %s, line 2: ''e 1 6'' names a vertex outside 1..5.', f));
%! [status, err] = solve('theta', f, '--tol', '1');
%! assert(status, 1);
%! assert(strncmp(err, 'ozmirel_solve: unknown option ''--tol''. Valid options: --record', 62), err);
%! delete(f);
%! [status, err] = solve('theta', [f '.absent']);
%! assert(err, sprintf('ozmirel_solve: cannot open ''%s.absent''.', f));
%! [status, out] = system([ozmirel_quote(ozmirel_program()) ' --help']);
%! assert(status, 0);
%! assert(strncmp(out, 'Usage: ozmirel_solve FAMILY PROBLEM_FILE RESULT_FILE', 52));
%!error <ozmirel.theta: option 'mu' must be a finite number greater than 0 \(it is -1\)\.>
%! ozmirel.theta([1 2; 2 3], 'mpi', 1, 'mu', -1);
%!error <ozmirel.theta: option 'mpi' must be a whole number of processes>
%! ozmirel.theta([1 2; 2 3], 'mpi', 1.5);
%!error <ozmirel.theta: option 'hostfile': there is no file 'no such; file'\.>
%! ozmirel.theta([1 2; 2 3], 'mpi', 1, 'hostfile', 'no such; file');

## A hostfile is a regular readable file and comes with 'mpi': a folder, a
## device and a hostfile without 'mpi' are errors that say so (the last used
## to be ignored, the first two reached mpirun's parser).
%!test
%! h = write_text(sprintf('localhost slots=2\n'));
%! cases = {{'mpi', 1, 'hostfile', tempdir()}, sprintf('''%s'' is a folder, not a file of hosts.', tempdir());
%!          {'mpi', 1, 'hostfile', '/dev/null'}, '''/dev/null'' is not a regular file (a device, a pipe or a socket)';
%!          {'hostfile', h}, 'option ''hostfile'' needs option ''mpi'' (the number of processes)';
%!          {'mpi', 0, 'hostfile', h}, 'option ''hostfile'' needs option ''mpi'' (the number of processes)'};
%! for c = 1:rows(cases)
%!   msg = '';
%!   try, ozmirel.theta([1 2; 2 3], cases{c, 1}{:}); catch e, msg = e.message; end
%!   assert(! isempty(strfind(msg, 'ozmirel.theta: option ''hostfile''')), msg);
%!   assert(! isempty(strfind(msg, cases{c, 2})), msg);
%! end
%! delete(h);

## BLAS threads of each process: one under mpirun unless 'threads' says
## otherwise; one process takes the plug-in's automatic count (one below
## n = 500) or 'threads'. Under mpirun the processes yield their cores
## while they wait (mpirun as the front door runs it, recorded by a
## stand-in that then runs the real one).
%!test
%! C5 = [1 2; 2 3; 3 4; 4 5; 1 5];
%! [~, r] = ozmirel.theta(C5, 'mpi', 1);
%! assert(r.threads, 1);
%! [~, r] = ozmirel.theta(C5, 'mpi', 1, 'threads', 2);
%! assert(r.threads, 2);
%! if isempty(file_in_path(getenv('PATH'), 'mpirun')) || ~isempty(getenv('OZMIREL_SANITIZED'))
%!   return;
%! end
%! h = write_text(sprintf('localhost slots=2\n'));
%! d = tempname(); mkdir(d);
%! log = fullfile(d, 'log');
%! fid = fopen(fullfile(d, 'mpirun'), 'w');
%! fprintf(fid, '#!/bin/sh\nprintf "%%s\\n" "$*" >> %s\nexec %s "$@"\n', ozmirel_quote(log), ...
%!         ozmirel_quote(file_in_path(getenv('PATH'), 'mpirun')));
%! fclose(fid);
%! chmod = system(['chmod +x ' ozmirel_quote(fullfile(d, 'mpirun'))]);
%! path = getenv('PATH');
%! unwind_protect
%!   setenv('PATH', [d ':' path]);
%!   [~, r] = ozmirel.theta(C5, 'mpi', 1, 'hostfile', h);
%! unwind_protect_cleanup
%!   setenv('PATH', path);
%! end_unwind_protect
%! assert(r.threads, 1);
%! words = strtrim(fileread(log));
%! confirm_recursive_rmdir(false, 'local'); rmdir(d, 's');
%! assert(chmod, 0);
%! assert(! isempty(strfind(words, '-np 1 --mca mpi_yield_when_idle 1 --hostfile ')), words);
%! assert(! isempty(strfind(words, '-x OPENBLAS_NUM_THREADS -x OMP_NUM_THREADS')), words);
%! [~, r] = ozmirel.theta(C5, 'mpi', 1, 'hostfile', h, 'threads', 3);
%! assert(r.threads, 3);
%! delete(h);

## The temporary folder of an 'mpi' solve: new (a name that exists is never
## taken), mode 0700, and its removal deletes what is in it but never what a
## link planted there points to.
%!test
%! f = ozmirel.private_folder('t');
%! g = ozmirel.private_folder('t');
%! assert(! strcmp(f, g));
%! assert(strtrim(stat(f).modestr), 'drwx------');
%! victim = write_text('keep me');
%! fid = fopen(fullfile(f, 'result.txt'), 'w'); fclose(fid);
%! symlink(victim, fullfile(f, 'link'));
%! ozmirel.private_folder('remove', f);
%! ozmirel.private_folder('remove', g);
%! assert(! exist(f, 'dir') && ! exist(g, 'dir'));
%! assert(fileread(victim), 'keep me');
%! delete(victim);
%! % a link in place of the folder: the removal leaves it and its target alone
%! d = tempname(); mkdir(d); keep = fullfile(d, 'keep.txt'); fid = fopen(keep, 'w'); fclose(fid);
%! l = tempname(); symlink(d, l);
%! ozmirel.private_folder('remove', l);
%! assert(exist(keep, 'file') == 2);
%! delete(l); delete(keep); rmdir(d);

## Ctrl-C (SIGINT to the process group) in a front-door 'mpi' solve returns
## the interrupted result, as a plug-in's solve does, with one process and
## under mpirun; the session goes on. The signal goes once the solve has
## printed its first progress line. (The solve's max_time of 900 s only keeps
## a lost interrupt from hanging the suite: it would end "time limit".)
%!test
%! if isempty(file_in_path(getenv('PATH'), 'setsid'))
%!   return;
%! end
%! octave = fullfile(OCTAVE_HOME(), 'bin', 'octave-cli');
%! if ! exist(octave, 'file'), octave = 'octave-cli'; end
%! counts = 1;
%! if ! isempty(file_in_path(getenv('PATH'), 'mpirun')) && isempty(getenv('OZMIREL_SANITIZED'))
%!   counts = [1 2];
%! end
%! for P = counts
%!   script = [tempname() '.m']; out = tempname();
%!   fid = fopen(script, 'w');
%!   fprintf(fid, '%s\n', 'n = 120; rand(''seed'', 5); [u, v] = find(triu(rand(n) < 0.1, 1));', ...
%!           'warning(''off'', ''ozmirel:notConverged'');', ...
%!           sprintf(['[val, res] = ozmirel.theta([u v], ''n'', n, ''mpi'', %d, ''mxitr'', 1e8, ''ftol'', 1e-15, ' ...
%!                    '''max_itr_stag_lev1'', 1e9, ''max_itr_stag_lev2'', 1e9, ''max_itr_stag_lev3'', 1e9, ''verbose'', 1, ''max_time'', 900);'], P), ...
%!           'printf(''RESULT exit=%s itr=%d finite=%d\n'', res.exit, res.itr, all(isfinite(res.X(:))));', ...
%!           'printf(''session alive\n'');');
%!   fclose(fid);
%!   status = system(sprintf(['setsid %s --no-gui --no-window-system --norc --quiet --path %s %s > %s 2>&1 & pid=$!; ' ...
%!                            'k=0; until grep -q "^progress:" %s || ! kill -0 $pid 2> /dev/null || [ $k -ge 12000 ]; do ' ...
%!                            'sleep 0.05; k=$((k + 1)); done; kill -INT -$pid; wait $pid'], ...
%!                           ozmirel_quote(octave), ozmirel_quote(fileparts(which('ozmirel_theta'))), ozmirel_quote(script), ozmirel_quote(out), ozmirel_quote(out)));
%!   text = fileread(out);
%!   delete(script); delete(out);
%!   assert(status, 0, text);
%!   assert(! isempty(regexp(text, 'RESULT exit=interrupted itr=[1-9]\d* finite=1', 'once')), text);
%!   assert(! isempty(strfind(text, 'session alive')), text);
%! end

## Ctrl-C: SIGINT ends a long solve "interrupted", and the result is written.
## The signal goes once the solve has printed its first line (its handler is
## set by then), however long the program took to get there.
%!test
%! [n, E] = ozmirel_graphs('random', 60);
%! f = dimacs(n, E); out = tempname(); logf = tempname();
%! status = system(sprintf(['%s theta %s %s --ftol 1e-300 --mxitr 100000000 --record 1 > %s & pid=$!; ' ...
%!                          'k=0; while [ ! -s %s ] && kill -0 $pid 2>/dev/null && [ $k -lt 12000 ]; do ' ...
%!                          'sleep 0.05; k=$((k + 1)); done; kill -INT $pid; wait $pid'], ...
%!                         ozmirel_quote(ozmirel_program()), ozmirel_quote(f), ozmirel_quote(out), ozmirel_quote(logf), ozmirel_quote(logf)));
%! assert(status, 0);
%! r = ozmirel.read_solve_result(out);
%! delete(f); delete(out); delete(logf);
%! assert(r.exit, 'interrupted');
%! assert(r.itr > 0 && all(isfinite(r.y)));
