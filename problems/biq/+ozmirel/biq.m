function [value, res] = biq(Q, varargin)
%OZMIREL.BIQ  Lower bound on min x'Qx + c'x over binary x, by the nonnegative SDP relaxation.
%
%   value = ozmirel.biq(Q)
%   [value, res] = ozmirel.biq(Q, c)
%   [value, res] = ozmirel.biq(Q, c, opts)
%   [value, res] = ozmirel.biq(Q, c, 'name', value, ...)   (c may be [] or left out)
%
%   Q     k-by-k real matrix, any square one (dense or sparse): the objective
%         is x'Qx exactly, so Q, Q' and (Q + Q')/2 are the same problem; or
%         the name of a file in the BiqMac format (ozmirel.read_biqmac)
%   c     k-vector of linear costs (default zeros)
%   opts  options: a struct or name/value pairs laid over
%         ozmirel.options('biq'); see ozmirel.theta for verbose, threads,
%         history and start ('start', res: from an earlier result for the
%         same k, e.g. the same Q with one entry changed)
%
%   The problem  min x'Qx + c'x, x in {0,1}^k  is lifted to order k+1:
%   X = [x; 1][x; 1]' and  C = [(Q + Q')/2, c/2; c'/2, 0],  so that
%   <C, X> = x'Qx + c'x, and ozmirel_biq solves the relaxation
%   min <C, X>, X(i,i) = X(i,k+1), X(k+1,k+1) = 1, X PSD, X >= 0.
%
%   value  approximates the relaxation's optimum (info.pobj); not certified:
%          at exit "optimal" within about ftol of it on either side (so it
%          may lie below res.bound by that much), at any other exit possibly
%          far off, with the warning ozmirel:notConverged
%   res    struct with
%            bound    certified lower bound on min x'Qx + c'x, whatever way
%                     the solve ended (the plug-in's info.bound, option bound = 1)
%            x, xval  best binary vector rounded from X and its cost
%                     x'Qx + c'x, so that res.bound <= min <= res.xval: the
%                     best of the threshold rule and 256 random hyperplane
%                     roundings, each improved by single and pair flips,
%                     the best by a short tabu search (ozmirel.round_binary;
%                     a fixed seed)
%            rounding what the rounding cost (seconds) and where x came from
%            mu       the last penalty parameter, for a later 'start'
%            X, S, y, Z  the relaxation's primal matrix and multipliers
%            pobj, dobj, gap, pinf, dinf, itr, exit  the plug-in's result
%            C        the lifted cost matrix;  time, threads, opts, history,
%                     work as in ozmirel.theta
%
%   Example (min -x1 - x2 + 4 x1 x2: the optimum is -1):
%     Q = [-1 4; 0 -1];
%     [value, res] = ozmirel.biq(Q);
%     [res.bound, value, res.xval]      % about -1  -1  -1
%
%   See also OZMIREL.READ_BIQMAC, OZMIREL.OPTIONS, OZMIREL_BIQ.

  caller = 'ozmirel.biq';
  [c, args] = split_linear(varargin);
  [start, args, mu_given] = ozmirel.take_start(caller, args);
  [plug, front, used] = ozmirel.merge_options('biq', caller, args);
  ozmirel.check_memory('biq', caller, ozmirel.input_order(Q, 0, false) + 1, 0, plug, front);
  if isstring(Q) && isscalar(Q), Q = char(Q); end
  if ischar(Q)
    % the solver program's parser, a fault named with its line, under this
    % solver's name as every family's file errors
    [Q, message] = ozmirel_read('biqmac', Q);
    if ~isempty(message)
      id = 'ozmirel:biqmac';
      if ~isempty(strfind(message, ': the solve needs about ')), id = 'ozmirel:memory'; end
      error(id, '%s: %s', caller, message);
    end
  end
  if ~((isnumeric(Q) || islogical(Q)) && ismatrix(Q) && isreal(Q)) || size(Q, 1) ~= size(Q, 2) || isempty(Q)
    error('ozmirel:biq', '%s: Q must be a non-empty real square matrix or a BiqMac file name.', caller);
  end
  Q = double(full(Q));
  k = size(Q, 1);
  [bi, bj] = find(~isfinite(Q), 1);
  if ~isempty(bi)
    error('ozmirel:biq', '%s: Q(%d,%d) = %g is not finite.', caller, bi, bj, Q(bi, bj));
  end
  if isempty(c)
    c = zeros(k, 1);
  end
  if ~((isnumeric(c) || islogical(c)) && isreal(c) && isvector(c) && numel(c) == k)
    error('ozmirel:biq', '%s: c must be a real vector of %d entries, one per variable (it is a %s %s).', ...
          caller, k, strjoin(arrayfun(@num2str, size(c), 'UniformOutput', false), '-by-'), class(c));
  end
  c = double(full(c(:)));
  if ~all(isfinite(c))
    error('ozmirel:biq', '%s: c(%d) is not finite.', caller, find(~isfinite(c), 1));
  end
  plug.bound = 1;

  Qs = (Q + Q') / 2;
  C = [Qs, c / 2; c' / 2, 0];
  n = k + 1;
  [plug, X0] = ozmirel.warm_start('biq', caller, start, plug, eye(n), n, mu_given);
  [outs, run] = ozmirel.call_plugin(caller, @ozmirel_biq, {X0, C, plug}, 5, n, front);
  res = struct('X', outs{1}, 'S', outs{2}, 'y', outs{3}, 'Z', outs{4});
  info = outs{5};
  res = ozmirel.run_result(res, info, run, used);
  res.bound = info.bound;
  value = info.pobj;
  [res.x, res.xval, res.rounding] = ozmirel.round_binary(Qs, c, res.X, [], run.left);
  res.C = C;
  ozmirel.finish_solve(caller, res, value, front.verbose, ...
                       sprintf('k = %d: %.8g (bound %.8g, best x %.8g)', k, value, res.bound, res.xval), ...
                       'the relaxation''s optimum', 'lower');
end

% The linear term is the first argument unless it starts the options (a
% struct or an option name); a c of the wrong kind then gets its own message.
function [c, args] = split_linear(args)
  c = [];
  if ~isempty(args) && ~isstruct(args{1}) && ~ischar(args{1}) && ~isstring(args{1})
    c = args{1};
    args = args(2:end);
  end
end
