function res = run_result(res, info, run, used)
%OZMIREL.RUN_RESULT  Adds the plug-in's result fields and the run's facts to res.
%
%   res = ozmirel.run_result(res, info, run, used)
%
%   res   the front-door result being built (X, S, y, ...)
%   info  the plug-in's result struct: every field is copied into res
%   run   from ozmirel.call_plugin: time (wall seconds), threads, history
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
  res.time = run.time;
  res.threads = run.threads;
  res.opts = used;
  res.history = run.history;
end
