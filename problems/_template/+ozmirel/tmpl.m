function [value, res] = tmpl(C, varargin)
%OZMIREL.TMPL  min <C, X> over X PSD with a unit diagonal (the template family).
%
%   value = ozmirel.tmpl(C)
%   [value, res] = ozmirel.tmpl(C, opts)
%   [value, res] = ozmirel.tmpl(C, 'name', value, ...)
%
%   C      n-by-n symmetric real matrix (dense or sparse)
%   opts   a struct or name/value pairs over ozmirel.options('tmpl'); 'start',
%          res starts from an earlier result
%
%   value  pobj: the relaxation's value, within about ftol of the minimum
%   res    X, S, y, the plug-in's result fields, bound (certified lower bound
%          on the minimum), C, time, threads, opts
%
%   Example:
%     [v, res] = ozmirel.tmpl(-ones(4));      % -16
%
%   See also OZMIREL.OPTIONS, OZMIREL_TMPL.

  caller = 'ozmirel.tmpl';
  [start, args, mu_given] = ozmirel.take_start(caller, varargin);
  [plug, front, used] = ozmirel.merge_options('tmpl', caller, args);
  plug.bound = 1;
  if ~((isnumeric(C) || islogical(C)) && isreal(C) && ismatrix(C) && size(C, 1) == size(C, 2)) || isempty(C)
    error('ozmirel:tmpl', '%s: C must be a non-empty real square matrix.', caller);
  end
  C = full(double(C));
  [bi, bj] = find(C ~= C', 1);
  if ~isempty(bi)
    error('ozmirel:tmpl', '%s: C must be symmetric: C(%d,%d) = %g but C(%d,%d) = %g.', ...
          caller, bi, bj, C(bi, bj), bj, bi, C(bj, bi));
  end
  n = size(C, 1);

  [plug, X0] = ozmirel.warm_start('tmpl', caller, start, plug, eye(n), n, mu_given);
  [outs, run] = ozmirel.call_plugin(caller, @ozmirel_tmpl, {X0, C, plug}, 4, n, front);
  res = struct('X', outs{1}, 'S', outs{2}, 'y', outs{3});
  info = outs{4};
  res = ozmirel.run_result(res, info, run, used);
  res.C = C;   % start_marks (family.txt): what tells a result of this family apart
  value = info.pobj;
  res.bound = info.bound;
  ozmirel.finish_solve(caller, res, value, front.verbose, ...
                       sprintf('n = %d: %.8g (bound %.8g)', n, value, res.bound), ...
                       'the relaxation''s bound', 'lower');
end
