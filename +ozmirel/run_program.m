function [outs, text, threads] = run_program(caller, plugin, args, nout, front)
%OZMIREL.RUN_PROGRAM  Runs a plug-in's solve through the solver program ozmirel_solve.
%
%   [outs, text, threads] = ozmirel.run_program(caller, plugin, args, nout, front)
%
%   caller  name shown in messages, e.g. 'ozmirel.theta'
%   plugin  function handle of the plug-in whose solve to run, e.g. @ozmirel_theta
%   args    the plug-in's inputs (a cell array; the last is the options struct)
%   nout    the plug-in's number of outputs
%   front   front-door options: mpi (P, the number of processes), hostfile
%           (text, '' for none), threads (BLAS threads of each process; 0:
%           one under mpirun, auto_threads for one process), history
%
%   outs    the plug-in's outputs, as the plug-in returns them (X, S, y[, Z],
%           info), read back from the program's result file
%   text    what the program printed, when front.history is 1 (else it is
%           shown as it comes and text is empty)
%   threads BLAS threads each process ran with (0: left to the BLAS)
%
%   Writes the problem (and, for a start other than the standard one, a
%   start file) to a private temporary folder (made new, mode 0700), runs
%   ozmirel_solve from the plug-ins' folder with every option field of
%   args{end}, through mpirun -np P [--hostfile F] when P > 1 or a hostfile
%   is given, and removes the folder afterwards, also after an error.
%   Ctrl-C ends the solve as in a plug-in: the program (every process under
%   mpirun) stops with exit "interrupted", and that result comes back. Every argument is quoted for the shell,
%   so no part of a file name is read as a command. The program's error
%   message (stderr) becomes the error; an option it refuses says so as the
%   plug-in does.
%
%   Example:
%     o = ozmirel.options('theta'); E = [1 2; 2 3; 3 4; 4 5; 1 5];
%     outs = ozmirel.run_program('demo', @ozmirel_theta, {5, 6, eye(5) / 5, E, o}, 4, ...
%                                struct('mpi', 1, 'hostfile', '', 'threads', 0, 'history', 0));
%     -outs{4}.pobj                           % sqrt(5)
%
%   See also OZMIREL.CALL_PLUGIN, OZMIREL.READ_SOLVE_RESULT.

  name = func2str(plugin);
  family = regexprep(name, '^ozmirel_', '');
  program = fullfile(fileparts(which(name)), 'ozmirel_solve');
  if ~exist(program, 'file')
    error('ozmirel:program', '%s: option ''mpi'': the solver program %s is missing (make builds it beside the plug-ins).', ...
          caller, program);
  end
  folder = ozmirel.private_folder(caller);
  cleaner = onCleanup(@() ozmirel.private_folder('remove', folder));
  problem = fullfile(folder, 'problem.txt');
  result = fullfile(folder, 'result.txt');
  messages = fullfile(folder, 'stderr.txt');

  opts = args{end};
  fam = ozmirel.families();
  fam = fam(strcmp({fam.name}, family));
  if isempty(fam) || isempty(fam.format)
    error('ozmirel:program', '%s: option ''mpi'': the solver program reads no problem file of the family %s (its family.txt names no format).', ...
          caller, family);
  end
  [X0, words] = write_problem(fam.format, args, problem, caller);
  n = size(X0, 1);
  if ~isequal(X0, standard_start(fam.x0, n)) || any(isfield(opts, {'y0', 'S0', 'Z0'}))
    start = fullfile(folder, 'start.txt');
    write_start(start, X0, opts, caller);
    words = [words, {'--start', start}];
  end
  for f = fieldnames(opts)'
    if any(strcmp(f{1}, {'y0', 'S0', 'Z0'})), continue; end
    words = [words, {['--' f{1}], sprintf('%.17g', double(opts.(f{1})))}]; %#ok<AGROW>
  end
  words = [words, {'--X', '--S'}];
  if nout == 5
    words = [words, {'--Z'}];
  end
  command = [{program, family, problem, result}, words];

  % BLAS threads of each process: the caller's 'threads'; by default one per
  % process under mpirun (P processes share the cores: 4 processes of 17
  % threads each took 80 times as long on a 300-vertex graph), and the
  % automatic count of the plug-in's call for one process
  launched = front.mpi > 1 || ~isempty(front.hostfile);
  threads = front.threads;
  if threads == 0
    threads = 1;
    if ~launched
      threads = field_or(front, 'auto_threads', 0);
    end
  end
  env = {};
  if threads > 0
    env = {sprintf('OPENBLAS_NUM_THREADS=%d', threads), sprintf('OMP_NUM_THREADS=%d', threads)};
  end
  if launched
    % a process waiting for a message yields its core rather than polling:
    % polling processes starve the one they wait for when the cores are busy
    launcher = {'mpirun', '-np', sprintf('%d', front.mpi), '--mca', 'mpi_yield_when_idle', '1'};
    if ~isempty(front.hostfile)
      launcher = [launcher, {'--hostfile', front.hostfile}];
    end
    if threads > 0   % to the processes on other machines too
      launcher = [launcher, {'-x', 'OPENBLAS_NUM_THREADS', '-x', 'OMP_NUM_THREADS'}];
    end
    command = [launcher, command];
    [~, uid] = system('id -u');
    if strcmp(strtrim(uid), '0')
      env = [env, {'OMPI_ALLOW_RUN_AS_ROOT=1', 'OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1'}];
    end
    path = getenv('PATH');
    if isempty(file_in_path(path, 'ssh')) && isempty(file_in_path(path, 'rsh'))
      env{end + 1} = 'OMPI_MCA_plm_rsh_agent=';   % one machine: nothing to reach others with
    end
  end
  if ~isempty(env)
    command = [{'env'}, env, command];
  end
  words = strjoin(cellfun(@shell_quote, command, 'UniformOutput', false), ' ');
  printed = '';
  if front.history
    printed = fullfile(folder, 'stdout.txt');
    words = [words, ' > ', shell_quote(printed)];
  end
  words = [words, ' 2> ', shell_quote(messages)];
  % Ctrl-C (SIGINT to the foreground process group, which Octave ignores
  % while it waits here) must end the solve "interrupted" with its result,
  % as it does in a plug-in: one process takes the signal itself (exec: no
  % shell in between that would die of it); mpirun, which would kill its
  % processes on SIGINT, runs in a session of its own, and the shell passes
  % the interrupt on as SIGUSR1, which mpirun forwards to every process
  if launched && ~isempty(file_in_path(getenv('PATH'), 'setsid'))
    line = sprintf(['setsid %s & pid=$!; trap ''kill -USR1 $pid 2> /dev/null'' INT; ' ...
                    'wait $pid; status=$?; ' ...
                    'while kill -0 $pid 2> /dev/null; do wait $pid; status=$?; done; exit $status'], words);
  else
    line = ['exec ', words];
  end
  status = system(line, false);
  text = '';
  if front.history
    text = read_all(printed);
  end
  if status ~= 0
    why = strtrim(read_all(messages));
    own = regexp(why, '^ozmirel_solve: .*$', 'match', 'once', 'lineanchors');
    if ~isempty(own)
      why = strtrim(own);   % the program's message, not the launcher's notes
    end
    if ~isempty(regexp(why, '^ozmirel_solve: option fields? ', 'once'))
      error('ozmirel:program', '%s', why);   % call_plugin names the caller and the option
    end
    error('ozmirel:program', '%s: the solver program ended with status %d: %s', caller, status, why);
  end
  r = ozmirel.read_solve_result(result);
  info = struct('pobj', r.pobj, 'dobj', r.dobj, 'gap', r.gap, 'pinf', r.pinf, 'dinf', r.dinf, ...
                'itr', r.itr, 'exit', r.exit);
  for f = {'bound', 'bound_met', 'newton_outer', 'newton_steps', 'cg_steps', 'projections', ...
           'dsyevd_equivalents', 'mu'}
    if isfield(r, f{1})
      info.(f{1}) = r.(f{1});
    end
  end
  % a distributed solve may leave S or Z out: they come back empty then
  outs = {block(r, 'X'), block(r, 'S'), r.y};
  if nout == 5
    outs{end + 1} = block(r, 'Z');
  end
  outs{end + 1} = info;
end

function A = block(r, name)
  A = [];
  if isfield(r, name)
    A = r.(name);
  end
end

% The problem file (README, "The solver program") in the family's format
% (family.txt: format) from the plug-in's inputs; X0 is the starting matrix,
% words the extra arguments.
function [X0, words] = write_problem(format, args, file, caller)
  words = {};
  fid = fopen(file, 'w');
  if fid < 0
    error('ozmirel:program', '%s: cannot write %s.', caller, file);
  end
  closer = onCleanup(@() fclose(fid));
  switch format
    case 'dimacs'     % (n, m, X0, E)
      [n, m, X0, E] = args{1:4};
      fprintf(fid, 'p edge %d %d\n', n, m - 1);
      put_rows(fid, 'e %d %d\n', reshape(E, [], 2));
    case {'biqmac', 'entries', 'rudy'}   % (X0, C): the cost, or the weights
      [X0, C] = args{1:2};
      if strcmp(format, 'rudy')
        [i, j, w] = find(triu(C, 1));
      else
        [i, j, w] = find(triu(C));   % the plug-in's cost C itself
      end
      if strcmp(format, 'biqmac')
        words = {'--lifted'};
      end
      fprintf(fid, '%d %d\n', size(C, 1), numel(w));
      put_rows(fid, '%d %d %.17g\n', [i(:), j(:), w(:)]);
    case 'fap'        % (n, m, k, mE, mI, X0, C, pairs)
      [n, ~, k, mE, ~, X0, C, pairs] = args{1:8};
      pairs = pairs(:);
      u = mod(pairs - 1, n) + 1;
      v = floor((pairs - 1) / n) + 1;
      fprintf(fid, 'p fap %d %d\n', n, k);
      put_rows(fid, 'e %d %d\n', [u(1:mE), v(1:mE)]);
      put_rows(fid, 'i %d %d\n', [u(mE + 1:end), v(mE + 1:end)]);
      [i, j, w] = find(triu(C));
      put_rows(fid, 'w %d %d %.17g\n', [i(:), j(:), w(:)]);
    otherwise
      error('ozmirel:program', '%s: option ''mpi'': no writer for the problem format ''%s''.', ...
            caller, format);
  end
end

% One line per row of A; nothing for none (fprintf would print the format once).
function put_rows(fid, format, A)
  if ~isempty(A)
    fprintf(fid, format, A');
  end
end

% The start ozmirel_solve takes when given none (family.txt: x0, I or I/n).
function X0 = standard_start(x0, n)
  X0 = eye(n);
  if strcmp(x0, 'I/n')
    X0 = X0 / n;
  end
end

% A start file: the blocks X, S, Z and y of a result file.
function write_start(file, X0, opts, caller)
  fid = fopen(file, 'w');
  if fid < 0
    error('ozmirel:program', '%s: cannot write %s.', caller, file);
  end
  closer = onCleanup(@() fclose(fid));
  fprintf(fid, 'ozmirel_solve_result 1\n');
  put_block(fid, 'X', X0);
  if isfield(opts, 'S0'), put_block(fid, 'S', opts.S0); end
  if isfield(opts, 'Z0'), put_block(fid, 'Z', opts.Z0); end
  if isfield(opts, 'y0'), put_block(fid, 'y', opts.y0(:)); end
  fprintf(fid, 'end\n');
end

function put_block(fid, name, A)
  [r, c] = size(A);
  fprintf(fid, '%s %d %d\n', name, r, c);
  fprintf(fid, [repmat('%.17g ', 1, c - 1), '%.17g\n'], A');
end

% One word for sh: in single quotes, each ' written as '\''. A NUL byte
% cannot pass to a program at all.
function q = shell_quote(s)
  if any(s == 0)
    error('ozmirel:program', 'ozmirel.run_program: an argument holds a NUL byte.');
  end
  q = ['''', strrep(s, '''', '''\'''''), ''''];
end

function text = read_all(file)
  text = '';
  fid = fopen(file, 'r');
  if fid >= 0
    text = fread(fid, Inf, '*char')';
    fclose(fid);
  end
end

function v = field_or(s, name, default)
  v = default;
  if isfield(s, name)
    v = s.(name);
  end
end
