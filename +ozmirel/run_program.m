function [outs, text] = run_program(caller, plugin, args, nout, front)
%OZMIREL.RUN_PROGRAM  Runs a plug-in's solve through the solver program ozmirel_solve.
%
%   [outs, text] = ozmirel.run_program(caller, plugin, args, nout, front)
%
%   caller  name shown in messages, e.g. 'ozmirel.theta'
%   plugin  function handle of the plug-in whose solve to run, e.g. @ozmirel_theta
%   args    the plug-in's inputs (a cell array; the last is the options struct)
%   nout    the plug-in's number of outputs
%   front   front-door options: mpi (P, the number of processes), hostfile
%           (text, '' for none), threads, history
%
%   outs    the plug-in's outputs, as the plug-in returns them (X, S, y[, Z],
%           info), read back from the program's result file
%   text    what the program printed, when front.history is 1 (else it is
%           shown as it comes and text is empty)
%
%   Writes the problem (and, for a start other than the standard one, a
%   start file) to a temporary folder, runs ozmirel_solve from the plug-ins'
%   folder with every option field of args{end}, through mpirun -np P
%   [--hostfile F] when P > 1 or a hostfile is given, and removes the folder
%   afterwards, also after an error. Every argument is quoted for the shell,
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
  folder = tempname();
  [ok, msg] = mkdir(folder);
  if ~ok
    error('ozmirel:program', '%s: cannot make a temporary folder %s: %s', caller, folder, msg);
  end
  cleaner = onCleanup(@() remove_folder(folder));
  problem = fullfile(folder, 'problem.txt');
  result = fullfile(folder, 'result.txt');
  messages = fullfile(folder, 'stderr.txt');

  opts = args{end};
  [X0, words] = write_problem(family, args, problem, caller);
  n = size(X0, 1);
  if ~isequal(X0, standard_start(family, n)) || any(isfield(opts, {'y0', 'S0', 'Z0'}))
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

  env = {};
  if front.threads > 0
    env{end + 1} = sprintf('OPENBLAS_NUM_THREADS=%d', front.threads);
  end
  if front.mpi > 1 || ~isempty(front.hostfile)
    launcher = {'mpirun', '-np', sprintf('%d', front.mpi)};
    if ~isempty(front.hostfile)
      launcher = [launcher, {'--hostfile', front.hostfile}];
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
  line = [strjoin(cellfun(@shell_quote, command, 'UniformOutput', false), ' '), ...
          ' 2> ', shell_quote(messages)];
  text = '';
  if front.history
    [status, text] = system(line);
  else
    status = system(line, false);
  end
  if status ~= 0
    why = '';
    fid = fopen(messages, 'r');
    if fid >= 0
      why = strtrim(fread(fid, Inf, '*char')');
      fclose(fid);
    end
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

% The problem file of the family (README, "The solver program") from the
% plug-in's inputs; X0 is the starting matrix, words the extra arguments.
function [X0, words] = write_problem(family, args, file, caller)
  words = {};
  fid = fopen(file, 'w');
  if fid < 0
    error('ozmirel:program', '%s: cannot write %s.', caller, file);
  end
  closer = onCleanup(@() fclose(fid));
  switch family
    case {'theta', 'thetaplus'}
      [n, m, X0, E] = args{1:4};
      fprintf(fid, 'p edge %d %d\n', n, m - 1);
      put_rows(fid, 'e %d %d\n', reshape(E, [], 2));
    case {'biq', 'maxcut'}
      [X0, C] = args{1:2};
      if strcmp(family, 'biq')
        [i, j, w] = find(triu(C));   % the plug-in's cost C itself
        words = {'--lifted'};
      else
        [i, j, w] = find(triu(C, 1));
      end
      fprintf(fid, '%d %d\n', size(C, 1), numel(w));
      put_rows(fid, '%d %d %.17g\n', [i(:), j(:), w(:)]);
    case 'fap'
      [n, ~, k, mE, ~, X0, C, pairs] = args{1:8};
      pairs = pairs(:);
      u = mod(pairs - 1, n) + 1;
      v = floor((pairs - 1) / n) + 1;
      fprintf(fid, 'p fap %d %d\n', n, k);
      put_rows(fid, 'e %d %d\n', [u(1:mE), v(1:mE)]);
      put_rows(fid, 'i %d %d\n', [u(mE + 1:end), v(mE + 1:end)]);
      [i, j, w] = find(triu(C));
      put_rows(fid, 'w %d %d %.17g\n', [i(:), j(:), w(:)]);
  end
end

% One line per row of A; nothing for none (fprintf would print the format once).
function put_rows(fid, format, A)
  if ~isempty(A)
    fprintf(fid, format, A');
  end
end

% The start ozmirel_solve takes when given none (the front doors' own).
function X0 = standard_start(family, n)
  X0 = eye(n);
  if any(strcmp(family, {'theta', 'thetaplus'}))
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

function remove_folder(folder)
  files = dir(folder);
  for f = files(~[files.isdir])'
    delete(fullfile(folder, f.name));
  end
  rmdir(folder);
end
