function red = fap_reduce(n, k, Epairs, Ipairs, C, caller, verbose)
%OZMIREL.FAP_REDUCE  Reduces a FAP relaxation that has no strictly feasible X.
%
%   red = ozmirel.fap_reduce(n, k, Epairs, Ipairs, C)
%   red = ozmirel.fap_reduce(n, k, Epairs, Ipairs, C, caller, verbose)
%
%   n, k     order of X and class count;  C  n-by-n cost (symmetrised here)
%   Epairs   equality pairs (rows u < v): X(u,v) = -1/(k-1)
%   Ipairs   inequality pairs (rows u < v): X(u,v) >= -1/(k-1)
%   caller   name shown in messages (default 'ozmirel.fap'); verbose 1 or 2
%            prints a line when the problem is reduced
%
%   k vertices that must pairwise differ (an equality clique K of size k; with
%   k = 2 any equality pair) force sum of x_i over K = 0 for the Gram vectors
%   x_i of every feasible X, so X*1_K = 0 and no feasible X is positive
%   definite: the dual optimum is not attained and a first-order solve does
%   not converge. Where the forced relations can be substituted, the problem
%   is rewritten as X = P*Y*P' with a smaller FAP in Y that has the same
%   optimal value and a strictly feasible point:
%   - k = 2: an equality pair says x_v = -x_u. The equality graph is
%     2-coloured with signs s (an odd cycle: no X is feasible, an error), each
%     component becomes one vertex (P(v, component) = s_v), the reduced
%     problem is min <P'CP, Y>, diag(Y) = 1, Y PSD, and the inequality pairs
%     are dropped: X(u,v) >= -1 holds for every PSD X with unit diagonal.
%   - k >= 3: a vertex c of an equality k-clique K whose listed pairs all lie
%     in K is eliminated by x_c = -(sum of the other x_i of K); its pairs
%     then hold for every Y that keeps the others, and the rest of the
%     problem does not see c. This is repeated while such a vertex exists.
%     A k-clique none of whose vertices is free in this sense cannot be
%     substituted without constraints on sums of entries of Y, which the FAP
%     form does not have: then nothing is substituted (the reduced problem
%     would lack a strictly feasible point as well), red.reduced is false
%     and the warning ozmirel:noSlater says so. A (k+1)-clique of equality pairs admits
%     no X at all (an error).
%
%   red.reduced  true when a reduced problem was built; then
%   red.n, red.k, red.Epairs, red.Ipairs, red.C   the reduced FAP,
%   red.P        n-by-red.n, X = P*Y*P',
%   red.lift     [value, res] = red.lift(value, rres) maps the front door's
%                result rres of the reduced problem back (see ozmirel.fap)
%
%   Example (two vertices that must differ, k = 2: one free vertex remains):
%     red = ozmirel.fap_reduce(2, 2, [1 2], [], [0 1; 1 0]);
%     [red.n, red.C]          % 1  -2
%
%   See also OZMIREL.FAP.

  if nargin < 6 || isempty(caller), caller = 'ozmirel.fap'; end
  if nargin < 7, verbose = 0; end
  C = (C + C') / 2;
  Epairs = reshape(Epairs, [], 2);
  Ipairs = reshape(Ipairs, [], 2);
  red = struct('reduced', false);
  if isempty(Epairs)
    return;
  end
  if k == 2
    [P, cliques] = merge_pairs(n, Epairs, caller);
    rE = zeros(0, 2);
    rI = zeros(0, 2);
    what = sprintf('%d vertices merged into %d along %d equality pairs', n, size(P, 2), ...
                   size(Epairs, 1));
  else
    [P, alive, cliques, stuck] = eliminate(n, k, Epairs, Ipairs, caller);
    if ~isempty(stuck)
      warning('ozmirel:noSlater', ['%s: vertices %s must pairwise differ (%d equality pairs ' ...
              'among %d = k vertices): X*1 = 0 on them for every feasible X, so no X is ' ...
              'strictly feasible and the solve may not converge; every one of them has ' ...
              'a listed pair outside the group, so none can be substituted (ozmirel.fap_reduce).'], ...
              caller, mat2str(stuck), k * (k - 1) / 2, k);
    end
    if isempty(cliques) || ~isempty(stuck)   % a reduced problem would lack one as well
      return;
    end
    keep = find(alive);
    renum = zeros(n, 1);
    renum(keep) = 1:numel(keep);
    % both ends alive, by column: alive(Q) of a one-row Q would be a column
    rE = renum(Epairs(alive(Epairs(:, 1)) & alive(Epairs(:, 2)), :));
    rI = renum(Ipairs(alive(Ipairs(:, 1)) & alive(Ipairs(:, 2)), :));
    rE = reshape(rE, [], 2);
    rI = reshape(rI, [], 2);
    what = sprintf('%d vertices eliminated by %d equality %d-cliques', n - numel(keep), ...
                   numel(cliques), k);
  end
  Cr = P' * C * P;
  Cr = (Cr + Cr') / 2;
  % Y(a,b) lies in [-1, 1]: rounding of P'CP moves <P'CP, Y> by at most this
  absP = abs(P);
  slack = (2 * n + 4) * eps * sum(sum(absP' * abs(C) * absP));
  if k == 2, keep = []; end
  d = struct('n', n, 'k', k, 'keep', keep, 'Epairs', Epairs, 'Ipairs', Ipairs, 'C', C, 'P', P, ...
             'cliques', {cliques}, 'rE', rE, 'rI', rI, 'Cr', Cr, 'slack', slack);
  red = struct('reduced', true, 'n', size(P, 2), 'k', k, 'Epairs', rE, 'Ipairs', rI, ...
               'C', Cr, 'P', P);
  red.lift = @(value, rres) lift(d, value, rres);
  if verbose >= 1
    fprintf('%s: no strictly feasible X: %s; solving the reduced problem of order %d\n', ...
            caller, what, size(P, 2));
  end
end

% k = 2: components of the equality graph with alternating signs.
function [P, cliques] = merge_pairs(n, Ep, caller)
  A = sparse(Ep(:, 1), Ep(:, 2), 1, n, n);
  A = A + A';
  comp = zeros(n, 1);
  s = zeros(n, 1);
  nc = 0;
  for v0 = 1:n
    if comp(v0), continue; end
    nc = nc + 1;
    comp(v0) = nc;
    s(v0) = 1;
    queue = v0;
    while ~isempty(queue)
      u = queue(1);
      queue(1) = [];
      for w = find(A(:, u))'
        if ~comp(w)
          comp(w) = nc;
          s(w) = -s(u);
          queue(end + 1) = w; %#ok<AGROW>
        elseif s(w) ~= -s(u)
          error('ozmirel:infeasible', ['%s: the equality pairs contain an odd cycle through ' ...
                'vertices %d and %d; with k = 2 no X satisfies them.'], caller, u, w);
        end
      end
    end
  end
  P = full(sparse((1:n)', comp, s, n, nc));
  cliques = num2cell(Ep, 2)';
end

% k >= 3: eliminates free vertices of equality k-cliques while there are any.
function [P, alive, cliques, stuck] = eliminate(n, k, Ep, Ip, caller)
  eqA = false(n);
  eqA(sub2ind([n n], Ep(:, 1), Ep(:, 2))) = true;
  eqA = eqA | eqA';
  deg = accumarray([Ep(:); Ip(:); n], 1)';    % listed pairs per vertex
  deg(n) = deg(n) - 1;
  P = eye(n);
  alive = true(n, 1);
  cliques = {};
  queue = 1:n;
  while ~isempty(queue)
    c = queue(1);
    queue(1) = [];
    if ~alive(c) || deg(c) ~= k - 1, continue; end
    N = find(eqA(:, c) & alive)';
    if numel(N) ~= k - 1 || ~all(all(eqA(N, N) | eye(k - 1))), continue; end
    K = sort([c, N]);
    check_feasible(eqA, alive, K, caller);
    P(:, N) = P(:, N) - repmat(P(:, c), 1, k - 1);   % x_c = -(sum of the x_w of N)
    P(:, c) = 0;
    alive(c) = false;
    deg(N) = deg(N) - 1;
    deg(c) = 0;
    cliques{end + 1} = K; %#ok<AGROW>
    queue = [queue, N]; %#ok<AGROW>
  end
  P = P(:, alive);
  stuck = find_clique(eqA & (alive & alive'), k, find(alive)');
  if ~isempty(stuck)
    check_feasible(eqA, alive, stuck, caller);
  end
end

% A vertex that must differ from all of a k-clique K makes k+1 vectors with
% |sum|^2 = (k+1) (1 - k/(k-1)) < 0: no feasible X.
function check_feasible(eqA, alive, K, caller)
  w = find(all(eqA(:, K), 2) & alive, 1);
  if ~isempty(w)
    error('ozmirel:infeasible', ['%s: vertices %s must pairwise differ, more than k = %d: ' ...
          'no X satisfies the equality pairs.'], caller, mat2str(sort([K, w'])), numel(K));
  end
end

% The first k-clique of A inside cand (vertices in increasing order), [] if none.
function K = find_clique(A, k, cand)
  K = [];
  if k == 0
    K = zeros(1, 0);
    return;
  end
  if numel(cand) < k, return; end
  for t = 1:numel(cand) - k + 1
    v = cand(t);
    rest = cand(t + 1:end);
    rest = rest(A(v, rest));
    sub = find_clique(A, k - 1, rest);
    if ~isempty(sub) || k == 1
      K = [v, sub];
      return;
    end
  end
end

% Maps the reduced solve back. X = P Y P'. The multipliers: the reduced
% diagonal ones spread over the vertices of their column (k = 2) or kept on
% the surviving vertices, the kept pairs' ones unchanged, the dropped ones 0,
% so that P' (C - A'(y)) P is the reduced S. Then, for every eliminated
% clique K, t 1_K 1_K' is added to S by -t on the diagonal of K and -2t on
% its pairs, which leaves b'y unchanged (P' 1_K = 0): the dual optimum of the
% original is not attained, S approaches the PSD cone only as t grows while
% rounding grows with t, so t is the one of a few that leaves the smallest
% eigenvalue of S highest. S = C - A'(y) exactly. The bound of the reduced
% problem bounds the original, whose optimal value is the same, less the
% rounding of P'CP.
function [value, res] = lift(d, value, rres)
  n = d.n;
  P = d.P;
  mE = size(d.Epairs, 1);
  mI = size(d.Ipairs, 1);
  nr = size(P, 2);
  yr = rres.y;
  y = zeros(n + mE + mI, 1);
  if d.k == 2
    [v, a] = find(P);
    size_a = accumarray(a, 1);
    y(v) = yr(a) ./ size_a(a);
  else
    y(d.keep) = yr(1:nr);
    y = place_pairs(y, n, d.Epairs, d.rE, d.keep, yr(nr + 1:nr + size(d.rE, 1)), 0);
    y = place_pairs(y, n, d.Ipairs, d.rI, d.keep, yr(nr + size(d.rE, 1) + 1:end), mE);
  end
  dy = zeros(size(y));
  pos = containers.Map('KeyType', 'double', 'ValueType', 'double');
  for t = 1:mE
    pos(d.Epairs(t, 1) + n * d.Epairs(t, 2)) = t;
  end
  for c = 1:numel(d.cliques)
    K = d.cliques{c};
    dy(K) = dy(K) - 1;
    pq = nchoosek(K, 2);
    for t = 1:size(pq, 1)
      e = pos(pq(t, 1) + n * pq(t, 2));
      dy(n + e) = dy(n + e) - 2;
    end
  end
  scale = 1 + norm(d.C, 'fro');
  best = -Inf;
  for t = scale * 10 .^ (0:2:10)
    St = slack_of(d, y + t * dy);
    low = min(eig(St));
    if low > best
      best = low;
      yt = y + t * dy;
      S = St;
    end
  end
  res = rres;
  res.X = P * rres.X * P';
  res.X = (res.X + res.X') / 2;
  res.S = S;
  res.y = yt;
  res.bound = rres.bound - d.slack;
  Pall = [d.Epairs; d.Ipairs];
  res.pairs = Pall(:, 1) + n * (Pall(:, 2) - 1);
  res.mE = mE;
  res.mI = mI;
  res.reduced = struct('n', nr, 'P', P, 'Epairs', d.rE, 'Ipairs', d.rI, 'C', d.Cr, ...
                       'X', rres.X, 'y', rres.y, 'S', rres.S);
end

% Multipliers of the pairs kept in the reduced problem, at their original rows.
function y = place_pairs(y, n, orig, kept, keep, yk, offset)
  if isempty(kept), return; end
  back = keep(:);
  key = @(Q) Q(:, 1) + n * Q(:, 2);
  [~, at] = ismember(key(reshape(back(kept), [], 2)), key(orig));
  y(n + offset + at) = yk;
end

% S = C - Diag(y(1:n)) - sum_t y(n+t) (E_p + E_p')/2 at the listed positions.
function S = slack_of(d, y)
  n = d.n;
  Pall = [d.Epairs; d.Ipairs];
  M = full(sparse(Pall(:, 1), Pall(:, 2), y(n + 1:end) / 2, n, n));
  S = d.C - diag(y(1:n)) - M - M';
end
