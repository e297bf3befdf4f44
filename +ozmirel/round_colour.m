function [colour, cost, violated, info] = round_colour(C, k, Epairs, X, seconds)
%OZMIREL.ROUND_COLOUR  A class per vertex rounded from a FAP relaxation's X, with its cost.
%
%   [colour, cost, violated] = ozmirel.round_colour(C, k, Epairs, X)
%   [colour, cost, violated, info] = ozmirel.round_colour(C, k, Epairs, X)
%   [colour, cost, violated, info] = ozmirel.round_colour(C, k, Epairs, X, seconds)
%
%   C       n-by-n cost matrix (symmetrised here);  k  the number of classes
%   Epairs  the equality pairs (rows u v): vertices that must differ
%   X       the relaxation's primal matrix (unit diagonal, PSD)
%   seconds a time budget (default Inf): the largest-entry colouring and its
%           moves always run, the vector colourings only while it lasts
%
%   A colouring gives the feasible X_c with X_c(u,v) = 1 within a class and
%   -1/(k-1) between classes when no equality pair lies within a class, so
%   its cost <C, X_c> bounds the relaxation's optimum from above:
%   res.bound <= optimum <= cost. The colouring is the best of 64 vector
%   colourings (Frieze-Jerrum: k random Gaussian directions, each vertex to
%   the class of the direction its Gram vector leans to most) and the
%   largest-entry rule (vertex by vertex, the class of the earlier vertex it
%   is most like), each improved by single-vertex moves while one lowers
%   the cost or the number of violated pairs (a fixed seed: the same
%   colouring every call, the caller's random streams untouched).
%
%   colour    n-by-1 classes in 1..k
%   cost      <C, X_c> of that colouring
%   violated  the rows of Epairs whose two vertices share a class (empty
%             when the colouring is feasible; fewest first, then cost)
%   info      seconds, start ('hyperplanes' or 'largest entry'), short (1
%             when the budget left vector colourings out)
%
%   Example (a triangle that must take three different classes of three):
%     [colour, cost] = ozmirel.round_colour(-ones(3), 3, [1 2; 2 3; 1 3], eye(3) * 1.5 - 0.5)
%     % a permutation of 1:3, cost 0
%
%   See also OZMIREL.FAP.

  t0 = tic;
  if nargin < 5 || isempty(seconds), seconds = Inf; end
  n = size(X, 1);
  C = (double(C) + double(C)') / 2;
  Epairs = reshape(double(Epairs), [], 2);
  info = struct('seconds', 0, 'start', '', 'short', 0);
  if n == 0
    colour = zeros(0, 1); cost = 0; violated = zeros(0, 1);
    return;
  end
  X = (X + X') / 2;
  D = sparse(Epairs(:, 1), Epairs(:, 2), 1, n, n);
  D = D + D';                              % must differ
  [colour, best] = improve(largest_entry(X, k), C, D, k);
  info.start = 'largest entry';
  trials = 64;
  if isfinite(seconds) && toc(t0) + ozmirel.eig_seconds(n) >= seconds
    trials = 0;
  else
    [U, d] = eig(X);
    V = U * diag(sqrt(max(diag(d), 0)));   % Gram vectors as rows: X = V V'
    G = ozmirel.seeded_random('randn', size(V, 2), k * trials);
  end
  for t = 1:trials
    if toc(t0) >= seconds
      break;
    end
    [~, start] = max(V * G(:, (t - 1) * k + 1:t * k), [], 2);
    [c, score] = improve(start(:), C, D, k);
    if less(score, best)
      best = score;
      colour = c;
      info.start = 'hyperplanes';
    end
  end
  info.short = double(trials == 0 || toc(t0) >= seconds);
  cost = best(2);
  same = colour(Epairs(:, 1)) == colour(Epairs(:, 2));
  violated = find(same);
  info.seconds = toc(t0);
end

% (violations, cost): fewer violations first, then the lower cost.
function yes = less(a, b)
  yes = a(1) < b(1) || (a(1) == b(1) && a(2) < b(2) - 1e-12 * max(1, abs(b(2))));
end

% Vertex by vertex: the class of the earlier vertex it is most like, or a
% new class while there is one and it is like none of them.
function c = largest_entry(X, k)
  n = size(X, 1);
  c = zeros(n, 1);
  used = 0;
  for v = 1:n
    if v == 1
      used = 1; c(v) = 1; continue;
    end
    [best, w] = max(X(v, 1:v - 1));
    if best <= 0 && used < k
      used = used + 1;
      c(v) = used;
    else
      c(v) = c(w);
    end
  end
end

% Single-vertex moves while one lowers (violations, cost). With W the sum
% of C(u,v) over the ordered pairs u ~= v within a class and T that over all
% u ~= v, the cost is <C, X_c> = trace C + W - (T - W)/(k-1).
function [c, score] = improve(c, C, D, k)
  n = numel(c);
  M = sparse(1:n, c, 1, n, k);
  Cm = C - diag(diag(C));
  CS = full(Cm * M);                       % CS(v, a): cost of v's pairs with class a
  DS = full(D * M);                        % DS(v, a): v's must-differ partners in class a
  for sweep = 1:50 * n
    own = sub2ind([n k], (1:n)', c);
    dv = DS - DS(own);                     % change of violations moving v to class a
    dc = 2 * k / (k - 1) * (CS - CS(own)); % change of the cost
    gain = dv * (1 + 4 * sum(abs(Cm(:)))) + dc;   % a violation outweighs any cost
    gain(own) = 0;
    [g, at] = min(gain(:));
    if ~(g < -1e-12 * (1 + sum(abs(Cm(:)))))
      break;
    end
    [v, a] = ind2sub([n k], at);
    old = c(v);
    c(v) = a;
    CS(:, old) = CS(:, old) - Cm(:, v);
    CS(:, a) = CS(:, a) + Cm(:, v);
    DS(:, old) = DS(:, old) - D(:, v);
    DS(:, a) = DS(:, a) + D(:, v);
  end
  within = full(sum(sum(Cm .* (c == c'))));
  cost = trace(C) + within - (sum(Cm(:)) - within) / (k - 1);
  viol = full(sum(sum(D .* (c == c')))) / 2;
  score = [viol, cost];
end
