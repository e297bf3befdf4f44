function res = run_result(res, info, run, used)
%OZMIREL.RUN_RESULT  Adds the plug-in's result fields and the run's facts to res.
%
%   res = ozmirel.run_result(res, info, run, used)
%
%   res   the front-door result being built (X, S, y, ...)
%   info  the plug-in's result struct: every field is copied into res
%   run   from ozmirel.call_plugin: time (wall seconds), threads, history
%
%   res.work: where the solve's work went, comparable across solves and
%   sizes: projections (the first-order iterations' eigen-projections),
%   cg_steps (the Newton phase's conjugate gradient steps) and dsyevd (the
%   whole solve in dsyevd(n)-equivalents of one thread by the core's cost
%   model; a projection counts 1). Without the Newton phase every iteration
%   is one projection.
%   used  the options the call ran with (res.opts)
%
%   Example:
%     res = ozmirel.run_result(struct('X', 1), struct('pobj', -1), ...
%                              struct('time', 0.1, 'threads', 1, 'history', []), struct());
%
%   See also OZMIREL.CALL_PLUGIN.

  for f = fieldnames(info)'
    res.(f{1}) = info.(f{1});
  end
  res.work = work_of(info);
  res.time = run.time;
  res.threads = run.threads;
  res.opts = used;
  res.history = run.history;
end

function w = work_of(info)
  if isfield(info, 'dsyevd_equivalents')
    w = struct('projections', info.projections, 'cg_steps', info.cg_steps, ...
               'dsyevd', info.dsyevd_equivalents);
  else
    w = struct('projections', info.itr, 'cg_steps', 0, 'dsyevd', info.itr);
  end
end
