function need = check_memory(family, caller, n, m, plug, front, mode)
%OZMIREL.CHECK_MEMORY  Refuses a solve that cannot fit in memory, before anything big is built.
%
%   ozmirel.check_memory(family, caller, n, m, plug, front)
%   need = ozmirel.check_memory(...)
%   need = ozmirel.check_memory(..., 'estimate')
%
%   family  'theta', 'thetaplus', 'biq', 'fap' or 'maxcut'
%   caller  name shown in messages, e.g. 'ozmirel.theta'
%   n       order of the plug-in's matrices (k + 1 for BIQ)
%   m       edges of the graph solved (theta, theta-plus), else 0
%   plug    the plug-in's options (proj, accel, accel_mem, rho, newton)
%   front   the front door's options (mpi, hostfile)
%
%   need    the estimate, bytes; with 'estimate' only that, nothing is
%           compared or refused
%
%   The estimate counts the n-by-n double matrices the call holds at once:
%   the solver's work (A^T(y); the projection's W, its copy and the
%   eigenvectors; Anderson's state; the Newton phase's workspace), its
%   outputs X, S (and Z), the start X0, and what the front door keeps beside
%   them (a dense weight or cost matrix, the rounding of max-cut and BIQ after
%   the solve, whichever is larger); for graphs 6.5 doubles per edge
%   (the edge list here and in the solver, A(C), the residual). With 'mpi'
%   the front door here holds the start and the blocks it reads back (their
%   text too), and the solver program's processes run here unless a
%   hostfile sends them elsewhere (then they are not counted). The estimate
%   is compared with the memory available now (/proc/meminfo MemAvailable)
%   and with the room the address-space limit (ulimit -v) leaves; a call
%   that needs more is refused (ozmirel:memory) with the estimate, the
%   machine's memory and the ways out.
%
%   Example:
%     o = ozmirel.options('theta');
%     need = ozmirel.check_memory('theta', 'demo', 1000, 5000, o, struct('mpi', 0, 'hostfile', ''))

  need = 0;
  if ~(isnumeric(n) && isscalar(n) && isfinite(n) && n >= 1)
    return;   % not an order: the caller's own checks say what is wrong
  end
  mats = matrices(family, n, plug, front);
  need = 8 * (mats * n * n + 6.5 * m);
  if need < 2^26 || (nargin >= 7 && strcmp(mode, 'estimate'))
    return;   % 64 MB: no machine the solver runs on lacks that
  end
  [total, avail, limit, used] = machine_memory();
  room = avail;
  if isfinite(limit)
    room = min(room, limit - used);
  end
  if need <= room
    return;
  end
  have = sprintf('this machine has %s of memory, %s of it available now', gb(total), gb(avail));
  if isfinite(limit)
    have = sprintf('%s, and the address space is limited to %s (ulimit -v; %s of it in use)', ...
                   have, gb(limit), gb(used));
  end
  if front.mpi > 0 && ~isempty(front.hostfile)
    way = ['the front door itself holds the start and the matrices it reads back here: for this n ' ...
           'run the solver program ozmirel_solve under mpirun yourself (README, "The solver program"), ' ...
           'or solve a smaller problem'];
  else
    way = ['spread the solve over several machines with the options ''mpi'' (processes) and ' ...
           '''hostfile'' (each process holds about 10 n^2/P doubles), or solve a smaller problem'];
  end
  error('ozmirel:memory', ['%s: n = %d: the solve needs about %s of memory (%.1f n-by-n matrices ' ...
        'of %s each%s), but %s. To go on, %s.'], caller, n, gb(need), mats, gb(8 * n * n), ...
        edge_part(m, need), have, way);
end

% n-by-n double matrices held at once by the call on this machine.
function c = matrices(family, n, plug, front)
  has_Z = any(strcmp(family, {'thetaplus', 'biq'}));
  blocks = 2 + has_Z;                              % the outputs X, S (and Z)
  switch family                                    % the front door's own beside X0
    case 'maxcut', own = 1;                        % the dense weight matrix
    case 'biq', own = 3;                           % Q dense, its symmetric part, the lifted C
    case 'fap', own = 2;                           % C dense and its symmetric part
    otherwise, own = 0;
  end
  if front.mpi > 0
    c = 1 + own + 4 * blocks;                      % X0, the blocks read back and their text
    if isempty(front.hostfile)
      if front.mpi > 1
        c = c + 10 + blocks;                       % the processes' shares, gathered on rank 0
      else
        c = c + core(n, plug, has_Z) + blocks + 1; % one process: the plug-in's solve
      end
    end
  else
    c = core(n, plug, has_Z) + blocks + 1 + own;
  end
  % the rounding after the solve (ozmirel.round_binary: its symmetric parts,
  % the transformed X, eigenvectors and their scaled copy, about 13), beside
  % X0, the blocks and the front door's own; max-cut adds its Q, T and T X T'
  if strcmp(family, 'maxcut')
    c = max(c, 1 + own + blocks + 3 + 13);
  elseif strcmp(family, 'biq')
    c = max(c, 1 + own + blocks + 13);
  end
end

% The solver's work, in n-by-n matrices (bench/results/memory.md).
function c = core(n, plug, has_Z)
  proj = field(plug, 'proj', 0);
  c = 1 + has_Z;                                   % A^T(y) (and the work of Z)
  if any(proj == [0 1])
    c = c + 4;                                     % W, Wwork, evecs, Sneg
  elseif any(proj == [2 3])
    r = min(n, 16 + n / 5) / n;
    c = c + 3 + r + 3 * r^2;                       % W, Wwork, evecs, the block Q
  else
    c = c + 3;
  end
  accel = field(plug, 'accel', 0) == 1;
  k = field(plug, 'accel_mem', 5);
  if accel && field(plug, 'rho', 1.6) == 1
    c = c + k / 2 + 2 + 0.5 * has_Z;
  elseif accel
    c = c + k + 4 + has_Z;
  end
  if field(plug, 'newton', 0) == 1
    if accel && k >= 4
      c = c + 0.4;                                 % in Anderson's buffers
    else
      c = c + 3;                                   % its own workspace and copies
    end
  end
end

function v = field(s, name, default)
  v = default;
  if isfield(s, name) && isscalar(s.(name))
    v = double(s.(name));
  end
end

function s = edge_part(m, need)
  s = '';
  if 8 * 6.5 * m >= 0.01 * need
    s = sprintf(', and %s for the %d edges', gb(8 * 6.5 * m), m);
  end
end

% MemTotal and MemAvailable, the address-space limit and the size in use, bytes.
function [total, avail, limit, used] = machine_memory()
  total = Inf; avail = Inf; limit = Inf; used = 0;
  info = read_small('/proc/meminfo');
  t = regexp(info, 'MemTotal:\s*(\d+) kB', 'tokens', 'once');
  if ~isempty(t), total = 1024 * str2double(t{1}); end
  t = regexp(info, 'MemAvailable:\s*(\d+) kB', 'tokens', 'once');
  if ~isempty(t), avail = 1024 * str2double(t{1}); else, avail = total; end
  t = regexp(read_small('/proc/self/limits'), 'Max address space\s+(\d+)', 'tokens', 'once');
  if ~isempty(t), limit = str2double(t{1}); end
  t = regexp(read_small('/proc/self/status'), 'VmSize:\s*(\d+) kB', 'tokens', 'once');
  if ~isempty(t), used = 1024 * str2double(t{1}); end
end

function text = read_small(file)
  text = '';
  fid = fopen(file, 'r');
  if fid >= 0
    text = fread(fid, 65536, 'uint8=>char')';
    fclose(fid);
  end
end

function s = gb(bytes)
  if bytes >= 1e12
    s = sprintf('%.1f TB', bytes / 1e12);
  elseif bytes >= 1e9
    s = sprintf('%.1f GB', bytes / 1e9);
  else
    s = sprintf('%.0f MB', bytes / 1e6);
  end
end
