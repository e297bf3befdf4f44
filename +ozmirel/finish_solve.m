function finish_solve(caller, res, value, verbose, summary, quantity, side)
%OZMIREL.FINISH_SOLVE  The last step of every front-door solver: summary line and warning.
%
%   ozmirel.finish_solve(caller, res, value, verbose, summary, quantity, side)
%
%   caller    name shown, e.g. 'ozmirel.biq'
%   res       the result: exit, itr, time, threads (and what warn_not_converged reads)
%   value     the value the call returns
%   verbose   the front-door option: with 1 or 2 one line
%             "<caller>: <summary>; <exit>, <itr> iterations, <time> s, BLAS threads <t>"
%   summary   the family's part of that line, e.g. 'k = 2: -1 (bound -1, best x -1)'
%   quantity, side  as in ozmirel.warn_not_converged, which runs last
%
%   Example:
%     res = struct('exit', 'optimal', 'itr', 10, 'time', 0.1, 'threads', 1);
%     ozmirel.finish_solve('demo', res, 1, 1, 'n = 2: 1', 'the value', 'upper');
%
%   See also OZMIREL.WARN_NOT_CONVERGED, OZMIREL.RUN_RESULT.

  if verbose >= 1
    fprintf('%s: %s; %s, %d iterations, %.2f s, BLAS threads %d\n', caller, summary, ...
            res.exit, res.itr, res.time, res.threads);
  end
  ozmirel.warn_not_converged(caller, res, value, quantity, side);
end
