% A call too large for the machine is refused before anything of its size is
% built: every front door (each input form: adjacency matrix, edge list,
% DIMACS and G-set files, the complement, 'mpi') with n = 50 000 under a 6 GB
% address-space limit ends with ozmirel:memory, grows the process by less
% than 100 MB and names the estimate, the machine's memory, the limit and the
% way out. The estimate follows the memory a solve really takes: a fresh
% process's peak growth over a theta and a max-cut solve is within 25% of it.
% A plug-in called directly past the memory ends with an error, not a crash.
% The limited runs are skipped under the sanitizers (ASan reserves more
% address space than the limit); the refusals themselves run there in the
% test's own process.

%!function exe = octave_program()
%!  exe = fullfile(OCTAVE_HOME(), 'bin', 'octave-cli');
%!  if ! exist(exe, 'file'), exe = 'octave-cli'; end
%!endfunction

% Runs the Octave code in a fresh octave-cli on the plug-ins' path (under
% ulimit -v kb when kb > 0); its standard output.
%!function out = run_fresh(code, kb)
%!  script = [tempname() '.m'];
%!  fid = fopen(script, 'w'); fprintf(fid, '%s\n', code); fclose(fid);
%!  limit = '';
%!  if kb > 0, limit = sprintf('ulimit -v %d; ', kb); end
%!  [status, out] = system(sprintf('%s%s --no-gui --no-window-system --norc --quiet --path %s %s 2>&1', ...
%!                                 limit, ozmirel_quote(octave_program()), ozmirel_quote(fileparts(which('ozmirel_theta'))), ...
%!                                 ozmirel_quote(script)));
%!  delete(script);
%!  assert(status, 0, out);
%!endfunction

% The calls, each as text; files written to folder.
%!function calls = big_calls(folder)
%!  col = fullfile(folder, 'big.col'); gset = fullfile(folder, 'big.txt');
%!  fid = fopen(col, 'w'); fprintf(fid, 'c a large order, one edge\np edge 46340 1\ne 1 2\n'); fclose(fid);
%!  fid = fopen(gset, 'w'); fprintf(fid, '50000 1\n1 2 1\n'); fclose(fid);
%!  calls = {'ozmirel.theta(sparse(50000, 50000), ''engine'', ''adm'')', 50000, 'mpi';
%!           'ozmirel.theta([1 50000], ''engine'', ''adm'')', 50000, 'mpi';
%!           'ozmirel.thetaplus([1 2; 2 50000])', 50000, 'mpi';
%!           sprintf('ozmirel.theta(''%s'', ''engine'', ''adm'')', col), 46340, 'file';
%!           'ozmirel.theta([1 2; 2 3], ''complement'', 1, ''n'', 50000)', 50000, 'mpi';
%!           'ozmirel.theta([1 50000], ''mpi'', 1)', 50000, 'mpi';
%!           'ozmirel.theta([1 50000], ''mpi'', 4)', 50000, 'mpi';
%!           sprintf('ozmirel.theta([1 50000], ''mpi'', 4, ''hostfile'', ''%s'')', col), 50000, 'yourself';
%!           'ozmirel.maxcut([1 50000 1], ''engine'', ''adm'')', 50000, 'mpi';
%!           'ozmirel.maxcut(sparse([1 2], [2 1], [1 1], 50000, 50000), ''engine'', ''adm'')', 50000, 'mpi';
%!           'ozmirel.maxcut([1 2 1], ''n'', 50000, ''engine'', ''adm'')', 50000, 'mpi';
%!           sprintf('ozmirel.maxcut(''%s'', ''engine'', ''adm'')', gset), 50000, 'mpi';
%!           'ozmirel.biq(sparse(1, 1, -1, 50000, 50000))', 50001, 'mpi';
%!           sprintf('ozmirel.biq(''%s'')', gset), 50001, 'mpi';
%!           'ozmirel.fap(50000, 3, [1 2], zeros(0, 2), sparse(50000, 50000))', 50000, 'mpi'};
%!endfunction

%!function check_message(msg, n, way)
%!  if strcmp(way, 'file')
%!    % a file's order is refused by its reader, the solver program's parser, under the solver's name
%!    assert(! isempty(regexp(msg, sprintf('^ozmirel\\.\\w+: .*, line \\d+: n = %d(:| \\(order)', n), 'once')), msg);
%!    assert(! isempty(regexp(msg, 'the solve needs about [\d.]+ [GT]B, more than this machine gives it \([\d.]+ GB of memory', 'once')), msg);
%!    assert(! isempty(strfind(msg, '''mpi'' mode with a ''hostfile''')), msg);
%!    assert(! isempty(strfind(msg, 'or solve a smaller problem.')), msg);
%!    return;
%!  end
%!  assert(! isempty(regexp(msg, sprintf(['^ozmirel\\.\\w+: n = %d: the solve needs about [\\d.]+ [GT]B ' ...
%!                                         'of memory \\([\\d.]+ n-by-n matrices of [\\d.]+ GB each'], n), 'once')), msg);
%!  assert(! isempty(regexp(msg, 'this machine has [\d.]+ GB of memory, [\d.]+ [GM]B of it available now', 'once')), msg);
%!  if strcmp(way, 'mpi')
%!    assert(! isempty(strfind(msg, 'with the options ''mpi'' (processes) and ''hostfile''')), msg);
%!  else
%!    assert(! isempty(strfind(msg, 'run the solver program ozmirel_solve under mpirun yourself')), msg);
%!  end
%!  assert(! isempty(strfind(msg, 'or solve a smaller problem.')), msg);
%!endfunction

%!test
%! if ! isempty(getenv('OZMIREL_SANITIZED')), return; end
%! folder = tempname(); mkdir(folder);
%! calls = big_calls(folder);
%! code = '';
%! for c = 1:rows(calls)
%!   code = [code, sprintf(['r0 = getrusage().maxrss; try; %s; printf(''none|0|\\n''); ' ...
%!                          'catch e; printf(''%%s|%%.0f|%%s\\n'', e.identifier, ' ...
%!                          '(getrusage().maxrss - r0) / 1024, e.message); end\n'], calls{c, 1})];
%! end
%! out = run_fresh(code, 6000000);
%! confirm_recursive_rmdir(false, 'local'); rmdir(folder, 's');
%! lines = regexp(out, '[^\n]+', 'match');
%! lines = lines(! cellfun(@isempty, regexp(lines, '^(none|\w*:?\w*)\|\d+\|', 'once')));
%! assert(numel(lines), rows(calls), out);
%! for c = 1:rows(calls)
%!   t = regexp(lines{c}, '^([^|]*)\|(\d+)\|(.*)$', 'tokens', 'once');
%!   assert(t{1}, 'ozmirel:memory', [calls{c, 1} ': ' lines{c}]);
%!   assert(str2double(t{2}) < 100, [calls{c, 1} ': grew by ' t{2} ' MB']);
%!   check_message(t{3}, calls{c, 2}, calls{c, 3});
%!   assert(! isempty(strfind(t{3}, 'the address space is limited to 6.1 GB (ulimit -v')), t{3});
%! end

## Under the sanitizers, in this process (no limit: the machine's memory alone
## refuses them).
%!test
%! if isempty(getenv('OZMIREL_SANITIZED')), return; end
%! folder = tempname(); mkdir(folder);
%! calls = big_calls(folder);
%! for c = 1:rows(calls)
%!   try
%!     eval([calls{c, 1} ';']);
%!     error('test:none', 'no error');
%!   catch e
%!     assert(e.identifier, 'ozmirel:memory', [calls{c, 1} ': ' e.message]);
%!     check_message(e.message, calls{c, 2}, calls{c, 3});
%!   end
%! end
%! confirm_recursive_rmdir(false, 'local'); rmdir(folder, 's');

## The estimate against the peak growth of a fresh process over one solve
## (the graph or the weights built before the baseline), n = 1200, 5 iterations.
%!test
%! if ! isempty(getenv('OZMIREL_SANITIZED')), return; end
%! setup = ['n = 1200; rand(''seed'', 1); [u, v] = find(triu(rand(n) < 0.05, 1)); ' ...
%!          'f = struct(''mpi'', 0, ''hostfile'', '''');'];
%! cases = {['E = [u, v]; clear u v; r0 = getrusage().maxrss * 1024; ' ...
%!           'need = ozmirel.check_memory(''theta'', ''t'', n, rows(E), ozmirel.options(''theta''), f, ''estimate''); ' ...
%!           '[~, res] = ozmirel.theta(E, ''n'', n, ''mxitr'', 5);'];
%!          ['E = [u, v, ones(size(u))]; clear u v; r0 = getrusage().maxrss * 1024; ' ...
%!           'need = ozmirel.check_memory(''maxcut'', ''t'', n, 0, ozmirel.options(''maxcut''), f, ''estimate''); ' ...
%!           '[~, res] = ozmirel.maxcut(E, ''n'', n, ''mxitr'', 5, ''engine'', ''adm'');']};
%! for c = 1:numel(cases)
%!   out = run_fresh([setup, cases{c}, ' printf(''ratio %.4f\n'', (getrusage().maxrss * 1024 - r0) / need);'], 0);
%!   ratio = str2double(regexp(out, 'ratio ([\d.]+)', 'tokens', 'once'));
%!   assert(ratio > 0.75 && ratio < 1.25, out);
%! end

## Small problems pass untouched; the estimate (asked for alone: it does not
## depend on the memory free at the moment) counts what each option adds.
%!test
%! f = struct('mpi', 0, 'hostfile', '');
%! o = ozmirel.options('theta');
%! n = 10000; mb = 8 * n * n;
%! est = @(family, m, opts) ozmirel.check_memory(family, 't', n, m, opts, f, 'estimate');
%! base = est('theta', 0, setfield(setfield(o, 'accel', 0), 'newton', 0)) / mb;
%! assert(ozmirel.check_memory('theta', 't', 10, 20, o, f) < 2^26);
%! assert(ozmirel.check_memory('theta', 't', NaN, 0, o, f), 0);
%! withk = @(k) est('theta', 0, setfield(setfield(o, 'accel_mem', k), 'newton', 0)) / mb;
%! assert(withk(10) - withk(5), 2.5, 1e-12);                 % k/2 more differences
%! assert(est('theta', 1e6, o) - est('theta', 0, o), 8 * 6.5e6, 1e-3);
%! assert(est('thetaplus', 0, setfield(setfield(o, 'accel', 0), 'newton', 0)) / mb - base, 2, 1e-12);  % Z and its work

## A plug-in called directly with more than the memory allows (here a 700 MB
## address-space limit and n = 4000) ends with an error naming the plug-in
## and the allocation that failed, and the session goes on.
%!test
%! if ! isempty(getenv('OZMIREL_SANITIZED')), return; end
%! code = ['n = 4000; X0 = zeros(n); o = struct(''mxitr'', 1);' char(10) ...
%!         'calls = {{@ozmirel_theta, {n, 1, X0, zeros(0, 2), o}, 4}, {@ozmirel_maxcut, {X0, X0, o}, 4}, ' ...
%!         '{@ozmirel_biq, {X0, X0, o}, 5}, {@eigfull, {X0}, 2}};' char(10) ...
%!         'for c = 1:numel(calls)' char(10) ...
%!         '  out = cell(1, calls{c}{3});' char(10) ...
%!         '  try, [out{:}] = calls{c}{1}(calls{c}{2}{:}); printf(''none\n''); ' ...
%!         'catch e, printf(''MESSAGE %s\n'', e.message); end' char(10) ...
%!         'end' char(10) 'printf(''session alive\n'');'];
%! out = run_fresh(code, 700000);
%! got = regexp(out, 'MESSAGE ([^\n]*)', 'tokens');
%! assert(numel(got), 4, out);
%! names = {'ozmirel_theta', 'ozmirel_maxcut', 'ozmirel_biq', 'eigfull'};
%! for c = 1:4
%!   assert(! isempty(regexp(got{c}{1}, ['^' names{c} ': failed to allocate \d+ bytes of memory'], 'once')), got{c}{1});
%! end
%! assert(! isempty(strfind(out, 'session alive')), out);
