function [used, restore] = blas_threads(k, n, caller)
%OZMIREL.BLAS_THREADS  Sets the BLAS thread count for one call and undoes it.
%
%   [used, restore] = ozmirel.blas_threads(k, n)
%   [used, restore] = ozmirel.blas_threads(k, n, caller)
%
%   k       0: automatic: one thread below the crossover order
%           ozmirel.blas_threads('crossover'); from there on the current
%           setting, capped by the cores the machine has free (cores minus
%           the one-minute load average, where /proc/loadavg tells it);
%           k > 0: k threads
%   n       order of the matrices of the solve
%   caller  name shown in messages (default 'ozmirel')
%
%   used     threads in effect after the call (0 when no setting is known)
%   restore  onCleanup object: when it is cleared (the caller's function
%            returns, ends in an error or is interrupted) the previous
%            setting comes back
%
%   c = ozmirel.blas_threads('crossover')  returns the crossover order.
%
%   In MATLAB the setting is maxNumCompThreads. In Octave it is the thread
%   entry point of the loaded BLAS (OpenBLAS, MKL or BLIS), found at run time
%   by the plug-in ozmirel_blas_threads; where there is none, an explicit k
%   gives a warning and the call runs as it would have.
%
%   Example:
%     [used, restore] = ozmirel.blas_threads(1, 500);   % one thread
%     clear restore                                      % previous setting back
%
%   See also OZMIREL_BLAS_THREADS, OZMIREL.THETA.

  % Theta solves to 1e-6 on an idle 15-core machine (bench/results/threads.md),
  % all cores against one: 0.56-0.72 times as fast at n = 100, 0.64-0.94 at 200,
  % 0.89-1.07 at 400, 1.13-1.22 at 800. Below 500 one thread is never more
  % than 7% slower than all cores; from 800 on all cores are faster.
  crossover = 500;
  if ischar(k) && strcmp(k, 'crossover')
    used = crossover;
    return;
  end
  if nargin < 3, caller = 'ozmirel'; end
  restore = [];
  in_matlab = ~exist('OCTAVE_VERSION', 'builtin');
  if in_matlab
    current = maxNumCompThreads();
  elseif exist('ozmirel_blas_threads', 'file') == 3
    [current, lib] = ozmirel_blas_threads();
  else
    current = 0; lib = '';
  end
  want = k;
  if k == 0
    want = current;
    if n < crossover
      want = 1;
    elseif current > 1
      % Threads beyond the free cores wait on one another: on a busy machine
      % all cores were measured 50 times slower than one thread.
      want = max(1, min(current, floor(free_cores(in_matlab))));
    end
  end
  if ~in_matlab && isempty(lib)
    if k > 0
      warning('ozmirel:threads', ['%s: threads = %d ignored: the BLAS loaded in this Octave ' ...
              'has no thread setting that ozmirel can find (looked for openblas_set_num_threads, ' ...
              'MKL_Set_Num_Threads and bli_thread_set_num_threads through the plug-in ' ...
              'ozmirel_blas_threads).'], caller, k);
    end
    used = 0;
    return;
  end
  used = want;
  if want == current
    return;
  end
  if in_matlab
    previous = maxNumCompThreads(want);
    restore = onCleanup(@() maxNumCompThreads(previous));
  else
    previous = ozmirel_blas_threads(want);
    restore = onCleanup(@() ozmirel_blas_threads(previous));
  end
end

% Cores minus the one-minute load average, this process's own thread counted
% as free; Inf where the load is unknown.
function free = free_cores(in_matlab)
  free = Inf;
  fid = fopen('/proc/loadavg', 'r');
  if fid < 0
    return;
  end
  load = fscanf(fid, '%f', 1);
  fclose(fid);
  if in_matlab
    cores = feature('numcores');
  else
    cores = nproc();
  end
  if ~isempty(load)
    free = min(cores, cores - load + 1);
  end
end
