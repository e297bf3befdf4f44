function r = bench_peer(peer, file, limit, threads)
%BENCH_PEER  Runs an interior-point peer on an SDPA file under a time limit.
%   r = bench_peer('csdp' | 'sdpa' | 'dsdp5', file, limit_seconds, threads)
%   r.seconds  wall time of the process (the limit when it was stopped)
%   r.obj      mean of the peer's primal and dual objective in the sense
%              max <F0, X> of bench_sdpa_write (NaN when none was printed)
%   r.pobj, r.dobj, r.status ('ok', 'timeout', or the peer's own word)
%   threads sets OPENBLAS_NUM_THREADS for the child, and sdpa's -numThreads.
  out = [tempname() '.out'];
  env = sprintf('OPENBLAS_NUM_THREADS=%d OMP_NUM_THREADS=%d', threads, threads);
  switch peer
    case 'csdp'
      cmd = sprintf('%s timeout %d csdp %s %s.sol > %s 2>&1', env, limit, file, out, out);
    case 'sdpa'
      cmd = sprintf('%s timeout %d sdpa -ds %s -o %s -numThreads %d > %s.log 2>&1', ...
                    env, limit, file, out, threads, out);
    case 'dsdp5'
      % in the temporary folder: dsdp5 leaves a summary file where it runs
      cmd = sprintf('cd %s && %s timeout %d dsdp5 %s -dlogsummary 0 -gaptol 1e-7 > %s 2>&1', ...
                    fileparts(out), env, limit, file, out);
    otherwise
      error('unknown peer %s', peer);
  end
  t0 = time();
  rc = system(cmd);
  r.seconds = time() - t0;
  r.pobj = NaN; r.dobj = NaN; r.status = 'ok';
  if exist(out, 'file')
    txt = fileread(out);
  else
    txt = '';
  end
  switch peer
    case 'csdp'
      % csdp: max tr(C X); "Primal objective value" is tr(C X), "Dual" is b'y.
      r.pobj = value_after(txt, 'Primal objective value:');
      r.dobj = value_after(txt, 'Dual objective value:');
      words = {'ok', 'primal infeasible', 'dual infeasible', 'partial success', ...
               'max iterations', 'stuck at edge of primal', 'stuck at edge of dual', ...
               'lack of progress', 'singular', 'NaN or Inf'};
      if rc >= 0 && rc < numel(words), r.status = words{rc + 1}; end
      if exist([out '.sol'], 'file'), delete([out '.sol']); end
    case 'sdpa'
      % sdpa: (P) min c'x, (D) max <F0, Y>; ours is its (D).
      r.pobj = value_after(txt, 'objValDual\s*=');
      r.dobj = value_after(txt, 'objValPrimal\s*=');
      t = regexp(txt, 'phase.value\s*=\s*(\w+)', 'tokens', 'once');
      if ! isempty(t) && ! strcmp(t{1}, 'pdOPT'), r.status = t{1}; end
      if exist([out '.log'], 'file'), delete([out '.log']); end
    case 'dsdp5'
      % dsdp5 maximises b'y over its dual, the SDPA problem with the sign
      % turned: its last iteration line holds -<F0, X> twice (P and D).
      t = regexp(txt, '(?m)^\s*\d+\s+([-+0-9.eE]+)\s+([-+0-9.eE]+)\s', 'tokens');
      if ! isempty(t)
        r.pobj = -str2double(t{end}{1});
        r.dobj = -str2double(t{end}{2});
      end
      if isempty(strfind(txt, 'DSDP Converged')) && ! isempty(strfind(txt, 'Infeasible'))
        r.status = 'infeasible';
      end
  end
  if rc == 124
    r.status = 'timeout';
    r.seconds = limit;
  elseif rc != 0 && strcmp(r.status, 'ok')
    r.status = sprintf('exit %d', rc);
  end
  r.obj = (r.pobj + r.dobj) / 2;
  if exist(out, 'file'), delete(out); end
end

function v = value_after(txt, label)
  t = regexp(txt, [label '\s*([-+0-9.eE]+)'], 'tokens', 'once');
  if isempty(t), v = NaN; else, v = str2double(t{1}); end
end
