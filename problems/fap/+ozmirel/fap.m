function [value, res] = fap(n, k, Epairs, Ipairs, C, varargin)
%OZMIREL.FAP  SDP relaxation of a frequency assignment problem, with a certified lower bound.
%
%   value = ozmirel.fap(n, k, Epairs, Ipairs, C)
%   [value, res] = ozmirel.fap(n, k, Epairs, Ipairs, C, opts)
%   [value, res] = ozmirel.fap(n, k, Epairs, Ipairs, C, 'name', value, ...)
%
%   n       number of vertices (order of X and C)
%   k       number of classes (frequencies), at least 2
%   Epairs  vertex pairs (rows, either order) with X(u,v) = -1/(k-1)
%   Ipairs  vertex pairs with X(u,v) >= -1/(k-1); either list may be empty
%   C       n-by-n real cost matrix; (C + C')/2 is used, as <C, X> is for a
%           symmetric X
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
%            time, threads, opts, history, work  as in ozmirel.theta
%
%   Example (a triangle that must take three different classes of three):
%     [value, res] = ozmirel.fap(3, 3, [1 2; 2 3; 1 3], [], -ones(3));
%     [res.bound, value]          % about 0 0: X is [1 -1/2 -1/2; ...]
%
%   See also OZMIREL.OPTIONS, OZMIREL_FAP.

  caller = 'ozmirel.fap';
  if nargin < 5
    error('ozmirel:fap', '%s: give n, k, Epairs, Ipairs and C.', caller);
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
  P = [check_pairs(Epairs, n, caller, 'Epairs'); check_pairs(Ipairs, n, caller, 'Ipairs')];
  mE = size(check_pairs(Epairs, n, caller, 'Epairs'), 1);
  mI = size(P, 1) - mE;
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
  ozmirel.finish_solve(caller, res, value, front.verbose, ...
                       sprintf('n = %d, k = %d, %d + %d pairs: %.8g (bound %.8g)', n, k, mE, mI, value, res.bound), ...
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

function s = pair_name(r, mE)
  if r <= mE
    s = sprintf('Epairs row %d', r);
  else
    s = sprintf('Ipairs row %d', r - mE);
  end
end
