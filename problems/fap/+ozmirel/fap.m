function [value, res] = fap(n, k, Epairs, Ipairs, C, varargin)
%OZMIREL.FAP  SDP relaxation of a frequency assignment problem, with a certified lower bound.
%
%   value = ozmirel.fap(n, k, Epairs, Ipairs, C)
%   [value, res] = ozmirel.fap(n, k, Epairs, Ipairs, C, opts)
%   [value, res] = ozmirel.fap(n, k, Epairs, Ipairs, C, 'name', value, ...)
%   [value, res] = ozmirel.fap(file, ...)
%
%   n       number of vertices (order of X and C)
%   k       number of classes (frequencies), at least 2
%   Epairs  vertex pairs (rows, either order) with X(u,v) = -1/(k-1)
%   Ipairs  vertex pairs with X(u,v) >= -1/(k-1); either list may be empty
%   C       n-by-n real cost matrix; (C + C')/2 is used, as <C, X> is for a
%           symmetric X
%   file    instead of the five: the name of a FAP file as the solver
%           program reads it ('c' comments, a line 'p fap n k', lines
%           'e u v', 'i u v' and 'w i j c'; ozmirel_read('fap', file)), the
%           options following it
%   A pair listed again in the same list is merged with it; a pair in both
%   lists is an error.
%   opts    options: a struct or name/value pairs laid over
%           ozmirel.options('fap'); see ozmirel.theta for verbose, threads,
%           history and start ('start', res: from an earlier result of the
%           same order n; res.mu is its last mu)
%
%   Solves  min <C, X>  s.t.  X(i,i) = 1, the pair constraints, X PSD, by
%   ozmirel_fap; the linear indices and the counts it takes are built here.
%   Equality pairs that leave no strictly feasible X (k = 2, or k vertices
%   that must pairwise differ) are substituted first (ozmirel.fap_reduce):
%   the smaller equivalent problem is solved and its result mapped back, with
%   res.reduced describing it.
%
%   value  approximates the relaxation's optimum (info.pobj); not certified,
%          as in ozmirel.biq (the warning ozmirel:notConverged at an exit
%          other than "optimal")
%   res    struct with
%            bound  certified lower bound on the relaxation's optimum (and so
%                   on the frequency assignment problem), whatever way the
%                   solve ended (the plug-in's info.bound, option bound = 1)
%            X, S, y  primal matrix, dual slack, multipliers (ozmirel_fap)
%            pobj, dobj, gap, pinf, dinf, itr, exit  the plug-in's result
%            pairs, mE, mI  the linear indices and counts given to ozmirel_fap
%            colour, colourval  a class (1..k) per vertex rounded from X and
%                   <C, X_c> of its X_c (1 within a class, -1/(k-1)
%                   between): with violated empty X_c is feasible, so
%                   res.bound <= optimum <= colourval (ozmirel.round_colour)
%            violated  the rows of Epairs whose two vertices share a class
%                   (inequality pairs hold for every colouring)
%            time, threads, opts, history, work  as in ozmirel.theta
%
%   Example (a triangle that must take three different classes of three):
%     [value, res] = ozmirel.fap(3, 3, [1 2; 2 3; 1 3], [], -ones(3));
%     [res.bound, value]          % about 0 0: X is [1 -1/2 -1/2; ...]
%
%   See also OZMIREL.OPTIONS, OZMIREL_FAP.

  caller = 'ozmirel.fap';
  if isstring(n) && isscalar(n), n = char(n); end
  if ischar(n)
    % a FAP file, read by the solver program's parser; the rest are options
    rest = {};
    if nargin >= 2, rest = [{k}, rest]; end
    if nargin >= 3, rest = [rest, {Epairs}]; end
    if nargin >= 4, rest = [rest, {Ipairs}]; end
    if nargin >= 5, rest = [rest, {C}]; end
    [F, message] = ozmirel_read('fap', n);
    if ~isempty(message)
      id = 'ozmirel:fap';
      if ~isempty(strfind(message, ': the solve needs about ')), id = 'ozmirel:memory'; end
      error(id, '%s: %s', caller, message);
    end
    [value, res] = ozmirel.fap(F.n, F.k, F.Epairs, F.Ipairs, F.C, rest{:}, varargin{:});
    return;
  end
  if nargin < 5
    error('ozmirel:fap', '%s: give n, k, Epairs, Ipairs and C, or a FAP file.', caller);
  end
  n = whole(n, 1, caller, 'n');
  k = whole(k, 2, caller, 'k');
  [start, args, mu_given] = ozmirel.take_start(caller, varargin);
  [plug, front, used] = ozmirel.merge_options('fap', caller, args);
  ozmirel.check_memory('fap', caller, n, 0, plug, front);   % before C is made dense
  if ~((isnumeric(C) || islogical(C)) && isreal(C) && isequal(size(C), [n n]))
    error('ozmirel:fap', '%s: C must be a real %d-by-%d matrix.', caller, n, n);
  end
  C = double(full(C));
  if ~all(isfinite(C(:)))
    [ci, cj] = find(~isfinite(C), 1);
    error('ozmirel:fap', '%s: C(%d,%d) is not finite.', caller, ci, cj);
  end
  % a pair listed again in its list is the same constraint: merged, in the
  % order first listed
  PE = merge_repeats(check_pairs(Epairs, n, caller, 'Epairs'));
  PI = merge_repeats(check_pairs(Ipairs, n, caller, 'Ipairs'));
  P = [PE; PI];
  mE = size(PE, 1);
  mI = size(PI, 1);
  [~, first_seen] = unique(P, 'rows', 'first');
  dup = setdiff(1:size(P, 1), first_seen);
  if ~isempty(dup)
    d = dup(1);
    e = find(ismember(P, P(d, :), 'rows'), 1);
    error('ozmirel:fap', '%s: the pair (%d,%d) is listed twice (%s and %s).', caller, ...
          P(d, 1), P(d, 2), pair_name(e, mE), pair_name(d, mE));
  end
  red = ozmirel.fap_reduce(n, k, P(1:mE, :), P(mE + 1:end, :), C, caller, front.verbose);
  if red.reduced   % no strictly feasible X: solve the equivalent smaller problem
    if isstruct(start) && isfield(start, 'reduced') && isfield(start.reduced, 'res')
      args = [args, {'start', start.reduced.res}];   % a warm start of the reduced problem
    end
    [value, rres] = ozmirel.fap(red.n, k, red.Epairs, red.Ipairs, red.C, args{:});
    [value, res] = red.lift(value, rres);
    res.reduced.res = rres;
    left = Inf;   % what max_time leaves the rounding
    if isfinite(plug.max_time) && isfield(front, 'started')
      left = max(0, plug.max_time - toc(front.started));
    end
    [res.colour, res.colourval, res.violated] = ozmirel.round_colour(C, k, P(1:mE, :), res.X, left);
    return;
  end
  plug.bound = 1;

  C = (C + C') / 2;
  pairs = P(:, 1) + n * (P(:, 2) - 1);
  m = n + mE + mI;
  [plug, X0] = ozmirel.warm_start('fap', caller, start, plug, eye(n), m, mu_given);
  [outs, run] = ozmirel.call_plugin(caller, @ozmirel_fap, ...
                                    {n, m, k, mE, mI, X0, C, pairs, plug}, 4, n, front);
  res = struct('X', outs{1}, 'S', outs{2}, 'y', outs{3});
  info = outs{4};
  res = ozmirel.run_result(res, info, run, used);
  res.bound = info.bound;
  value = info.pobj;
  res.pairs = pairs;
  res.mE = mE;
  res.mI = mI;
  [res.colour, res.colourval, res.violated] = ozmirel.round_colour(C, k, P(1:mE, :), res.X, run.left);
  ozmirel.finish_solve(caller, res, value, front.verbose, ...
                       sprintf('n = %d, k = %d, %d + %d pairs: %.8g (bound %.8g, colouring %.8g)', ...
                               n, k, mE, mI, value, res.bound, res.colourval), ...
                       'the relaxation''s optimum', 'lower');
end

function v = whole(v, lo, caller, name)
  if ~(isnumeric(v) && isreal(v) && isscalar(v) && isfinite(v) && v == fix(v) && v >= lo)
    error('ozmirel:fap', '%s: %s must be a whole number of at least %d.', caller, name, lo);
  end
  v = double(v);
end

% Pairs as rows (u, v) with u < v, checked against 1..n.
function P = check_pairs(P, n, caller, name)
  if isempty(P)
    P = zeros(0, 2);
    return;
  end
  if ~(isnumeric(P) && isreal(P) && size(P, 2) == 2 && ismatrix(P))
    error('ozmirel:fap', '%s: %s must be a k-by-2 list of vertex pairs.', caller, name);
  end
  P = double(full(P));
  bad = find(any(~isfinite(P) | P < 1 | P > n | P ~= fix(P), 2), 1);
  if ~isempty(bad)
    error('ozmirel:fap', '%s: %s row %d = [%g %g] names a vertex outside 1..%d.', ...
          caller, name, bad, P(bad, 1), P(bad, 2), n);
  end
  same = find(P(:, 1) == P(:, 2), 1);
  if ~isempty(same)
    error('ozmirel:fap', '%s: %s row %d = [%g %g] pairs a vertex with itself.', ...
          caller, name, same, P(same, 1), P(same, 2));
  end
  P = sort(P, 2);
end

% The distinct rows of P in the order first listed.
function P = merge_repeats(P)
  [~, first] = unique(P, 'rows', 'first');
  P = P(sort(first), :);
end

function s = pair_name(r, mE)
  if r <= mE
    s = sprintf('Epairs row %d', r);
  else
    s = sprintf('Ipairs row %d', r - mE);
  end
end
