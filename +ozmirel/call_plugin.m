function [outs, run] = call_plugin(caller, plugin, args, nout, n, front)
%OZMIREL.CALL_PLUGIN  Runs one plug-in call with the front door's settings.
%
%   [outs, run] = ozmirel.call_plugin(caller, plugin, args, nout, n, front)
%
%   caller   name shown in messages, e.g. 'ozmirel.theta'
%   plugin   function handle of the plug-in, e.g. @ozmirel_theta
%   args     its inputs (a cell array; the last is the options struct)
%   nout     its number of outputs
%   n        order of the matrices, for the automatic thread count
%   front    front-door options (ozmirel.merge_options): threads, verbose, history
%            and mpi, hostfile: with mpi = P > 0 the solve runs in the solver
%            program ozmirel_solve (P processes; ozmirel.run_program), whose
%            result comes back as the plug-in's outputs
%
%   outs     the plug-in's outputs (a cell array)
%   run      struct: time (wall seconds of the plug-in call), threads (BLAS
%            threads it ran with, for 'mpi' those of each process; 0 when
%            unknown), left (seconds of max_time left for the rounding; Inf
%            without a limit) and history (the errors of
%            every iteration when front.history is 1, otherwise empty)
%
%   The BLAS thread count is set for the call (ozmirel.blas_threads) and put
%   back afterwards, also when the call ends in an error or an interrupt. With
%   front.verbose = 2 or front.history = 1 the plug-in prints its iteration
%   lines (option record = 1), after a labelled line naming their columns;
%   with history they are captured and parsed instead (the values as printed,
%   three significant digits), and shown after the solve when verbose is 2;
%   with verbose 1 the captured progress lines are shown after the solve.
%   An option value the plug-in refuses is an error (ozmirel:options) that
%   names caller and the option instead of the plug-in.
%
%   Example:
%     o = ozmirel.options('theta'); E = [1 2; 2 3; 3 4; 4 5; 1 5];
%     [outs, run] = ozmirel.call_plugin('demo', @ozmirel_theta, ...
%                     {5, 6, eye(5) / 5, E, o}, 4, 5, struct('threads', 0, 'verbose', 0, 'history', 0));
%
%   See also OZMIREL.BLAS_THREADS, OZMIREL.THETA.

  [run.threads, restore] = ozmirel.blas_threads(front.threads, n, caller); %#ok<ASGLU> restore runs on exit
  opts = args{end};
  if front.verbose >= 2 || front.history
    opts.record = max(opts.record, 1);
  end
  if front.verbose >= 1 && opts.progress == 0
    opts.progress = 1;   % a labelled line about once a second
  end
  % max_time bounds the whole front-door call: the iterations get what is
  % left of it less one eigen-decomposition for the final bound and one for
  % the iteration that crosses the limit (one more for the program's files
  % with 'mpi'); the rounding after the call gets run.left
  limit = Inf;
  if isfield(opts, 'max_time'), limit = opts.max_time; end
  timed = isfinite(limit) && isfield(front, 'started');
  if timed
    eigs_reserved = 2 + (isfield(front, 'mpi') && front.mpi > 0);
    opts.max_time = max(0, limit - toc(front.started) - eigs_reserved * ozmirel.eig_seconds(n));
  end
  args{end} = opts;
  if front.verbose >= 2 && ~front.history
    fprintf(['%s: BLAS threads %d; one line per iteration: itr, mu, pobj, dobj, gap, pinf, ' ...
             'dinf, eigenpairs kept (sign), (best, errmax), stagnation count[, pinf/dinf]\n'], caller, run.threads);
  end
  outs = cell(1, nout);
  run.history = [];
  t0 = tic;
  try
    if isfield(front, 'mpi') && front.mpi > 0
      front.auto_threads = run.threads;   % one process: as many as the plug-in would use
      [outs, text, run.threads] = ozmirel.run_program(caller, plugin, args, nout, front);
    elseif front.history
      text = evalc('[outs{1:nout}] = plugin(args{:});');
    else
      [outs{1:nout}] = plugin(args{:});
    end
  catch err
    rethrow_option_error(caller, err);
  end
  run.time = toc(t0);
  run.left = Inf;
  if timed
    run.left = max(0, limit - toc(front.started));
  end
  if front.history
    run.history = parse_history(text);
    if front.verbose >= 2
      fprintf('%s', text);
    elseif front.verbose == 1
      fprintf('%s', strjoin(regexp(text, 'progress:[^\n]*\n', 'match'), ''));
    end
  end
end

% An option value the plug-in refuses ("ozmirel_theta: option field 'mu'
% must be ..."): the message names the caller and the option, as the front
% door's own option errors do. Any other error passes unchanged.
function rethrow_option_error(caller, err)
  t = regexp(err.message, '^\w+: option (fields?) (.*)$', 'tokens', 'once');
  if isempty(t)
    rethrow(err);
  end
  word = 'option';
  if strcmp(t{1}, 'fields'), word = 'options'; end
  error('ozmirel:options', '%s: %s %s', caller, word, t{2});
end

% The iteration lines start with the iteration number followed by mu, pobj,
% dobj, gap, pinf and dinf; header and other lines do not parse as such.
function h = parse_history(text)
  lines = regexp(text, '[^\n]+', 'match');
  rows = zeros(numel(lines), 7);
  k = 0;
  for i = 1:numel(lines)
    v = sscanf(lines{i}, '%f', 7);
    if numel(v) == 7 && v(1) == fix(v(1))
      k = k + 1;
      rows(k, :) = v';
    end
  end
  rows = rows(1:k, :);
  h = struct('itr', rows(:, 1), 'mu', rows(:, 2), 'pobj', rows(:, 3), 'dobj', rows(:, 4), ...
             'gap', rows(:, 5), 'pinf', rows(:, 6), 'dinf', rows(:, 7));
end
