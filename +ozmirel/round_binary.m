function [x, f, info] = round_binary(Q, c, X, count, seconds)
%OZMIREL.ROUND_BINARY  Binary vector of small cost x'Qx + c'x, rounded from a BIQ matrix X.
%
%   [x, f] = ozmirel.round_binary(Q, c, X)
%   [x, f, info] = ozmirel.round_binary(Q, c, X, count)
%   [x, f, info] = ozmirel.round_binary(Q, c, X, count, seconds)
%
%   Q      k-by-k symmetric matrix;  c  k-vector
%   X      (k+1)-by-(k+1) matrix of the relaxation (ozmirel_biq's X for the
%          lifted cost [Q, c/2; c'/2, 0]): X(1:k, k+1) approximates x
%   count  number of random hyperplanes (default 256)
%   seconds  a time budget (default Inf): once it is spent the later steps
%          are left out (hyperplanes, pair flips, the tabu search, in that
%          order); the threshold candidate and its single flips always run
%
%   x      k-by-1 vector of 0 and 1;  f  its cost x'Qx + c'x
%   info   struct: seconds (wall time), candidates (how many were improved),
%          short (1 when the time budget left steps out),
%          start (what the best came from: 'threshold' or 'hyperplane'),
%          single and pair (improving single and pair flips made on the way
%          to the best candidate), tabu (the tabu step that improved on it
%          last; 0: the tabu search found nothing better)
%
%   Candidates: the best threshold of X(1:k, k+1), and Goemans-Williamson
%   roundings of the lifted matrix: in +-1 variables s = 2x - 1 the matrix
%   Y = T X T' (T = [2I, -1; 0, 1]) has unit diagonal; with Y = W W', each
%   random Gaussian r gives signs sign(W r), and s_i = sign_i sign_(k+1) fixes
%   the sign by the homogenising coordinate. Every candidate is improved by
%   single flips (the best one each step, all candidates at once) until none
%   improves; the best few then also by pair flips (for k up to 2000), each
%   pair flip followed by single flips again. From the best of them a
%   one-flip tabu search of max(1000, 4k) steps looks further (it also
%   takes steps that raise the cost, so it leaves local minima); what it
%   finds better is improved by pair flips once more. The random
%   numbers come from a fixed seed and the caller's generator state is put
%   back, so the result is reproducible and the caller's stream untouched.
%
%   Example (min -x1 - x2 + 4 x1 x2 over {0,1}^2: -1):
%     [x, f] = ozmirel.round_binary([-1 2; 2 -1], [0; 0], [0.5 0 0.5; 0 0.5 0.5; 0.5 0.5 1])
%
%   See also OZMIREL.BIQ.

  t0 = tic;
  if nargin < 4 || isempty(count), count = 256; end
  if nargin < 5 || isempty(seconds), seconds = Inf; end
  short = false;
  k = numel(c);
  c = c(:);
  Q = (Q + Q') / 2;
  Q0 = Q; c0 = c;
  s = max(abs([Q(:); c]));   % the search runs on data of unit size, so that its
  if ~(s > 0 && isfinite(s))  % tolerances mean the same at every cost scale
    s = 1;
  end
  Q = Q / s; c = c / s;
  n = k + 1;
  X = (X + X') / 2;
  X(~isfinite(X)) = 0;   % a solve that ended in a numerical failure

  % ---- candidates -------------------------------------------------------------
  v = X(1:k, n);
  t = unique([v; 0.5; Inf]);
  T = double(bsxfun(@ge, v, t'));
  [~, best_t] = min(sum(T .* (Q * T), 1) + c' * T);
  cands = T(:, best_t);
  from = {'threshold'};
  if isfinite(seconds) && toc(t0) + ozmirel.eig_seconds(n) >= seconds
    short = short || count > 0;   % no time for the factor of Y
    count = 0;
  end
  if count > 0
    Tm = [2 * eye(k), -ones(k, 1); zeros(1, k), 1];
    Y = Tm * X * Tm';
    [V, d] = eig((Y + Y') / 2, 'vector');
    W = V * diag(sqrt(max(d, 0)));
    R = ozmirel.seeded_random('randn', n, count);
    sg = sign(W * R);
    sg(sg == 0) = 1;
    cands = [cands, double(bsxfun(@times, sg(1:k, :), sg(n, :)) > 0)];
    from = [from, repmat({'hyperplane'}, 1, count)];
  end

  % ---- single flips on all candidates, then pair flips on the best few ----------
  [cands, vals, nsingle] = single_flips(Q, c, cands);
  npair = zeros(size(vals));
  late = toc(t0) >= seconds;
  short = short || late;
  if k >= 2 && k <= 2000 && ~late
    [~, order] = sort(vals);
    [~, first] = unique(cands(:, order)', 'rows', 'first');
    few = order(sort(first));
    few = few(1:min(8, numel(few)));
    for j = few(:)'
      [cands(:, j), vals(j), s, p] = pair_flips(Q, c, cands(:, j));
      nsingle(j) = nsingle(j) + s;
      npair(j) = p;
    end
  end
  [~, b] = min(vals);
  x = cands(:, b);
  f = x' * Q * x + c' * x;
  % ---- a short tabu search from the best, then pair flips again ------------------
  tabu_steps = 0;
  late = toc(t0) >= seconds;
  short = short || (late && k >= 2);
  if k >= 2 && ~late
    [xt, ft, tabu_steps] = tabu_search(Q, c, x, max(1000, 4 * k));
    if ft < f - 1e-12 * (1 + abs(f))
      [x, f] = pair_flips(Q, c, xt);
    else
      tabu_steps = 0;
    end
  end
  f = x' * Q0 * x + c0' * x;
  info = struct('seconds', toc(t0), 'candidates', size(cands, 2), 'start', from{b}, ...
                'single', nsingle(b), 'pair', npair(b), 'tabu', tabu_steps, 'short', double(short));
end

% One-flip tabu search: each step flips the best variable that is not tabu
% (even when that raises the cost), a flipped variable stays tabu for a few
% steps (k/100 + 1 to k/100 + 10, from the fixed seed) unless flipping it
% would beat the best cost seen. Returns the best vector seen, its cost and
% the step at which it was found (0: the start).
function [xb, fb, found] = tabu_search(Q, c, x, steps)
  k = numel(x);
  dq = diag(Q);
  g = Q * x;
  f = x' * g + c' * x;
  xb = x;
  fb = f;
  found = 0;
  free_at = zeros(k, 1);
  tenure = floor(k / 100) + 1 + floor(10 * ozmirel.seeded_random('rand', steps, 1));
  tol = 1e-12 * (1 + abs(f));
  for it = 1:steps
    d = 1 - 2 * x;
    delta = d .* (2 * g + c) + dq;
    delta(free_at >= it & ~(f + delta < fb - tol)) = Inf;
    [dmin, j] = min(delta);
    if ~isfinite(dmin), continue; end
    x(j) = x(j) + d(j);
    g = g + d(j) * Q(:, j);
    f = f + dmin;
    free_at(j) = it + tenure(it);
    if f < fb - tol
      fb = f;
      xb = x;
      found = it;
    end
  end
  fb = xb' * Q * xb + c' * xb;
end

% Best-improvement single flips on every column of Xc at once.
function [Xc, vals, flips] = single_flips(Q, c, Xc)
  dq = diag(Q);
  G = Q * Xc;
  vals = sum(Xc .* G, 1) + c' * Xc;
  flips = zeros(1, size(Xc, 2));
  for pass = 1:10 * numel(c)
    Dir = 1 - 2 * Xc;
    Delta = bsxfun(@plus, Dir .* bsxfun(@plus, 2 * G, c), dq);
    [dmin, j] = min(Delta, [], 1);
    act = find(dmin < -1e-12 * (1 + abs(vals)));
    if isempty(act), break; end
    jj = j(act);
    dd = Dir(sub2ind(size(Xc), jj, act));
    Xc(sub2ind(size(Xc), jj, act)) = Xc(sub2ind(size(Xc), jj, act)) + dd;
    G(:, act) = G(:, act) + bsxfun(@times, Q(:, jj), dd);
    vals(act) = vals(act) + dmin(act);
    flips(act) = flips(act) + 1;
  end
  vals = sum(Xc .* (Q * Xc), 1) + c' * Xc;
end

% Pair flips: flipping i and j changes the cost by Delta_i + Delta_j +
% 2 d_i d_j Q_ij; the best improving pair is taken, then single flips again.
function [x, val, singles, pairs] = pair_flips(Q, c, x)
  k = numel(x);
  singles = 0;
  pairs = 0;
  val = x' * Q * x + c' * x;
  off = ~eye(k);
  for pass = 1:10 * k
    d = 1 - 2 * x;
    delta = d .* (2 * (Q * x) + c) + diag(Q);
    P = bsxfun(@plus, delta, delta') + 2 * (d * d') .* Q;
    P(~off) = Inf;
    [pmin, p] = min(P(:));
    if ~(pmin < -1e-12 * (1 + abs(val))), break; end
    [i, j] = ind2sub([k k], p);
    x([i j]) = x([i j]) + d([i j]);
    pairs = pairs + 1;
    [x, val, s] = single_flips(Q, c, x);
    singles = singles + s;
  end
end
