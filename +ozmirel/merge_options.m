function [plug, front, used] = merge_options(family, caller, args)
%OZMIREL.MERGE_OPTIONS  Options of one front-door call, checked and split.
%
%   [plug, front, used] = ozmirel.merge_options(family, caller, args)
%
%   family  a name ozmirel.families lists, e.g. 'theta'
%   caller  name shown in messages, e.g. 'ozmirel.theta'
%   args    cell array: {}, {opts}, {name, value, ...} or {opts, name, value, ...}
%
%   Starts from ozmirel.options(family) (from ozmirel.options(family, ftol)
%   when ftol is given) and lays the given fields over it. A field derived
%   from ftol (bound_tol) that comes in a struct still at its value for the
%   default ftol follows the given ftol, so o = ozmirel.options('theta');
%   o.ftol = 1e-3 means what the pair 'ftol', 1e-3 means. The valid names are
%   the fields of that set, bound (accepted as 1: the front door always
%   computes the bound), plus the front-door fields
%     verbose  0 silent (default), 1 a progress line about once a second
%              (elapsed time, iteration, objectives, errmax) and a one-line
%              summary, 2 also the plug-in's line per iteration
%     threads  BLAS threads during the call: 0 automatic (default), k > 0 k threads
%     history  1: res.history holds the errors of every iteration (default 0);
%              they are read from the plug-in's output, so with verbose 1 or
%              2 the lines it printed are shown when the solve has ended
%     mpi      P > 0: the solve runs in the solver program ozmirel_solve
%              instead of the plug-in, under mpirun -np P when P > 1 or a
%              hostfile is given (default 0: the plug-in); the result is the
%              same, read back from the program's result file
%     hostfile file name for mpirun's --hostfile (default '': none); a
%              regular readable file, and only with mpi > 0
%   and the family's own front-door fields (family.txt, line front), for
%   theta and thetaplus the graph fields
%     n           number of vertices of an edge list (default 0: the largest
%                 vertex listed), see ozmirel.read_graph
%     complement  1: solve for the complement of the graph (default 0)
%   and for maxcut
%     engine      'auto' (default), 'adm' (the ADM plug-in) or 'lowrank' (the
%                 low-rank engine, ozmirel_maxcut_lowrank); see ozmirel.maxcut
%     X           1: res.X = V*V' from the low-rank engine at any n (default
%                 0: only for n <= 2000)
%   and for theta
%     engine      'auto' (default), 'adm' or 'lowrank' (see ozmirel.theta)
%   An unknown name is an error that lists the valid ones and suggests the
%   nearest. Values must be real scalars (logical allowed); the plug-in gets
%   them as doubles and checks their ranges (ozmirel.call_plugin puts the
%   front door's name in its messages). ftol must be positive.
%
%   plug   struct for the plug-in (every field of the family's set)
%   front  struct with the front-door fields (verbose, threads, history, mpi,
%          hostfile and for graphs n, complement) and started, the tic of
%          this call, from which max_time counts the whole front-door call
%   used   plug and front together: the options the call ran with (mpi and
%          hostfile only when given)
%
%   Example:
%     [plug, front] = ozmirel.merge_options('theta', 'ozmirel.theta', {'ftol', 1e-8, 'verbose', 1});
%
%   See also OZMIREL.OPTIONS, OZMIREL.THETA.

  [given, from_struct] = collect(caller, args);
  if isfield(given, 'ftol')
    ftol = check_value(caller, 'ftol', given.ftol);
    if ~(isfinite(ftol) && ftol > 0)
      error('ozmirel:options', ['%s: option ''ftol'' must be a positive finite number (it is %g); ' ...
            'for a fixed number of iterations set mxitr.'], caller, ftol);
    end
    plug = ozmirel.options(family, ftol);
    given = follow_ftol(family, given, from_struct);
  else
    plug = ozmirel.options(family);
  end
  names = fieldnames(given);
  front = struct('verbose', 0, 'threads', 0, 'history', 0, 'mpi', 0, 'hostfile', '');
  started = tic;   % max_time counts from here (added to front after the checks)
  fam = ozmirel.families();
  for f = fam(strcmp({fam.name}, family)).front
    front.(f{1}) = 0;
  end
  if isfield(front, 'engine')
    front.engine = 'auto';
  end
  valid = [fieldnames(plug); {'bound'}; fieldnames(front)];
  for i = 1:numel(names)
    name = names{i};
    if strcmp(name, 'hostfile')
      front.hostfile = check_hostfile(caller, given.hostfile);
      continue;
    end
    if strcmp(name, 'engine') && isfield(front, 'engine')
      front.engine = check_engine(caller, given.engine);
      continue;
    end
    v = check_value(caller, name, given.(name));
    if strcmp(name, 'bound')
      if v ~= 1
        error('ozmirel:options', ['%s: option ''bound'' must be 1 (it is %g): the front door ' ...
              'always computes res.bound; 0 is for direct plug-in calls.'], caller, v);
      end
    elseif isfield(front, name)
      front.(name) = check_front(caller, name, v);
    elseif isfield(plug, name)
      plug.(name) = v;
    else
      error('ozmirel:options', '%s: unknown option ''%s''%s. Valid options: %s.', caller, ...
            name, suggestion(name, valid), strjoin(valid', ', '));
    end
  end
  if ~isempty(front.hostfile) && front.mpi == 0
    error('ozmirel:options', ['%s: option ''hostfile'' needs option ''mpi'' (the number of ' ...
          'processes): without it the plug-in solves in this Octave and no host is used.'], caller);
  end
  used = plug;
  for f = fieldnames(front)'
    used.(f{1}) = front.(f{1});
  end
  front.started = started;
  if front.mpi == 0 && isempty(front.hostfile)
    used = rmfield(used, {'mpi', 'hostfile'});   % a plug-in solve: as before these fields
  end
  if isfield(used, 'engine') && ~isfield(given, 'engine')
    used = rmfield(used, 'engine');   % the engine only when it was chosen
  end
end

% Gathers a struct and name/value pairs into one struct; later names win.
% from_struct: the names whose value came from the struct.
function [given, from_struct] = collect(caller, args)
  given = struct();
  from_struct = {};
  k = 1;
  if k <= numel(args) && (isstruct(args{k}) || (isnumeric(args{k}) && isempty(args{k})))
    s = args{k};
    if isstruct(s)
      if numel(s) ~= 1
        error('ozmirel:options', '%s: the options struct must be 1-by-1 (it is %d-by-%d).', ...
              caller, size(s, 1), size(s, 2));
      end
      for f = fieldnames(s)'
        given.(f{1}) = s.(f{1});
      end
      from_struct = fieldnames(s)';
    end
    k = k + 1;
  end
  rest = numel(args) - k + 1;
  if mod(rest, 2) ~= 0
    error('ozmirel:options', '%s: options come as a struct or as name/value pairs; a value is missing.', caller);
  end
  for j = k:2:numel(args)
    name = args{j};
    if isstring(name) && isscalar(name), name = char(name); end
    if ~(ischar(name) && isrow(name))
      error('ozmirel:options', '%s: option names must be text (argument %d is a %s).', ...
            caller, j, class(name));
    end
    given.(name) = args{j + 1};
    from_struct(strcmp(from_struct, name)) = [];
  end
end

% The fields that ozmirel.options derives from ftol (bound_tol) follow a
% given ftol. One that comes in a struct still holding the value derived
% from the default ftol, as in o = ozmirel.options(family); o.ftol = 1e-3,
% follows it too, as when ftol comes as a pair; any other value stays.
function given = follow_ftol(family, given, from_struct)
  base = ozmirel.options(family);
  other = ozmirel.options(family, 2 * base.ftol);
  for f = from_struct
    name = f{1};
    derived = isfield(base, name) && ~strcmp(name, 'ftol') && ~isequal(base.(name), other.(name));
    if derived && isequal(given.(name), base.(name))
      given = rmfield(given, name);
    end
  end
end

function v = check_value(caller, name, v)
  if ~((isnumeric(v) || islogical(v)) && isreal(v) && isscalar(v) && ~issparse(v))
    error('ozmirel:options', '%s: option ''%s'' must be a real scalar.', caller, name);
  end
  v = double(v);
end

function v = check_front(caller, name, v)
  switch name
    case 'verbose'
      ok = any(v == [0 1 2]);
      what = '0, 1 or 2';
    case 'threads'
      ok = v >= 0 && v <= 4096 && v == fix(v);
      what = 'a whole number from 0 (automatic) to 4096';
    case {'history', 'complement', 'X'}
      ok = any(v == [0 1]);
      what = '0 or 1';
    case 'n'
      ok = v >= 0 && v == fix(v) && v < 2^31;
      what = 'a whole number of vertices (0: from the graph)';
    case 'mpi'
      ok = v >= 0 && v == fix(v) && v <= 2^20;
      what = 'a whole number of processes (0: the plug-in, no program)';
    otherwise
      error('ozmirel:options', '%s: the front-door field ''%s'' (family.txt) has no check here.', caller, name);
  end
  if ~ok
    error('ozmirel:options', '%s: option ''%s'' must be %s (it is %g).', caller, name, what, v);
  end
end

% The engine of a family that has two: 'auto', 'adm' or 'lowrank'.
function e = check_engine(caller, e)
  if isstring(e) && isscalar(e), e = char(e); end
  if ~(ischar(e) && isrow(e) && any(strcmp(e, {'auto', 'adm', 'lowrank'})))
    error('ozmirel:options', '%s: option ''engine'' must be ''auto'', ''adm'' or ''lowrank''.', caller);
  end
end

% A hostfile for mpirun: the name of a regular file this user can read (text;
% looked up as given, not on Octave's path).
function f = check_hostfile(caller, f)
  if isstring(f) && isscalar(f), f = char(f); end
  if ~(ischar(f) && (isrow(f) || isempty(f)))
    error('ozmirel:options', '%s: option ''hostfile'' must be a file name (text).', caller);
  end
  if isempty(f)
    return;
  end
  st = [];
  err = 1;
  if ~any(f == 0)
    [st, err] = stat(f);
  end
  if err ~= 0
    error('ozmirel:options', '%s: option ''hostfile'': there is no file ''%s''.', caller, f);
  end
  if S_ISDIR(st.mode)
    error('ozmirel:options', '%s: option ''hostfile'': ''%s'' is a folder, not a file of hosts.', caller, f);
  end
  if ~S_ISREG(st.mode)
    error('ozmirel:options', ['%s: option ''hostfile'': ''%s'' is not a regular file (a device, ' ...
          'a pipe or a socket); give a file of hosts.'], caller, f);
  end
  fid = fopen(f, 'r');
  if fid < 0
    error('ozmirel:options', '%s: option ''hostfile'': ''%s'' cannot be read.', caller, f);
  end
  fclose(fid);
end

% ' (did you mean ''x''?)' for the valid name nearest in edit distance.
function s = suggestion(name, valid)
  d = cellfun(@(w) edit_distance(lower(name), lower(w)), valid);
  [dmin, i] = min(d);
  if dmin <= max(2, floor(numel(name) / 2))
    s = sprintf(' (did you mean ''%s''?)', valid{i});
  else
    s = '';
  end
end

function d = edit_distance(a, b)
  prev = 0:numel(b);
  for i = 1:numel(a)
    cur = [i, zeros(1, numel(b))];
    for j = 1:numel(b)
      cur(j + 1) = min([prev(j + 1) + 1, cur(j) + 1, prev(j) + (a(i) ~= b(j))]);
    end
    prev = cur;
  end
  d = prev(end);
end
