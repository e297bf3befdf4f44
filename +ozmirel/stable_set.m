function s = stable_set(n, E, X, upper, seconds)
%OZMIREL.STABLE_SET  A stable set of a graph rounded from a theta matrix X.
%
%   s = ozmirel.stable_set(n, E, X)
%   s = ozmirel.stable_set(n, E, X, upper)
%   s = ozmirel.stable_set(n, E, X, upper, seconds)
%
%   n  number of vertices;  E  edge list (k-by-2);  X  n-by-n matrix from
%   ozmirel_theta or ozmirel_thetaplus (optional);  upper  an upper bound on
%   alpha (optional, e.g. the certified theta bound): the search ends as soon
%   as a set reaches it to within 1e-6 relative, since no stable set is larger;
%   seconds  a time budget (default Inf): once it is spent no further greedy
%   pass starts and the final perturbations are left out (the first pass
%   always runs)
%
%   s  row vector of vertices, no two of them adjacent (checked): greedy
%      passes take the vertices by decreasing X(i,i), by decreasing row sum
%      of X, by increasing degree and by decreasing X(i,i) times 8 random
%      factors (a fixed seed); each set is improved by (1,2)-swaps
%      (ozmirel.stable_swaps), the largest also by 1-swap perturbations.
%      numel(s) is a lower bound on the stability number alpha, so
%      numel(s) <= alpha <= theta.
%
%   Example:
%     s = ozmirel.stable_set(5, [1 2; 2 3; 3 4; 4 5; 1 5])   % two vertices
%
%   See also OZMIREL.THETA.

  t0 = tic;
  if nargin < 5 || isempty(seconds), seconds = Inf; end
  A = sparse(E(:, 1), E(:, 2), 1, n, n);
  A = A + A';
  deg = full(sum(A, 2));
  % dense storage where ozmirel.stable_swaps takes it: the same sets, faster
  if n <= 600 || nnz(A) >= 0.2 * n^2, A = full(A); end
  sparse_graph = sum(deg) < 0.05 * n^2;   % many vertices in each pass
  if nargin < 3, X = []; end
  has_X = ~isempty(X);
  count = 1;
  if has_X, count = 11; end
  if nargin < 4 || isempty(upper) || ~isfinite(upper), upper = Inf; end
  % a set this large is maximum: every stable set has at most upper vertices
  enough = upper - 1e-6 * max(1, abs(upper));
  s = [];
  R = [];
  for k = 1:count
    if k > 1 && toc(t0) >= seconds, break; end
    if k == 4   % diag(X) with random factors: other sets that X also favours
      R = exp(0.5 * ozmirel.seeded_random('randn', n, 8));
    end
    t = ozmirel.stable_swaps(A, greedy(A, pass_order(k, has_X, X, deg, R), sparse_graph), 0);
    if numel(t) > numel(s), s = t; end
    if numel(s) >= enough, break; end
  end
  if numel(s) < enough && toc(t0) < seconds, s = ozmirel.stable_swaps(A, s); end
  if nnz(A(s, s)) ~= 0
    error('ozmirel:stable', 'ozmirel.stable_set: the rounded set is not stable (internal fault).');
  end
end

% The vertex order of greedy pass k, made when the pass runs (most searches
% end at the bound after one or two): with X, diag(X) and the row sums of X
% descending, the degrees ascending, then diag(X) times column k - 3 of R
% descending; without X the degrees alone.
function p = pass_order(k, has_X, X, deg, R)
  if ~has_X, k = 3; end
  switch k
    case 1, p = sort_order(diag(X), 'descend');
    case 2, p = sort_order(sum(X, 2), 'descend');
    case 3, p = sort_order(deg, 'ascend');
    otherwise, p = sort_order(diag(X) .* R(:, k - 3), 'descend');
  end
end

function p = sort_order(v, direction)
  [~, p] = sort(full(v(:)), direction);
end

% Each vertex in turn that no earlier one blocks: the candidates left shrink
% by the neighbours of every vertex taken. On a sparse graph (many vertices
% taken) rounds come first: every open vertex whose earlier neighbours are
% all closed is taken and its neighbours close, which is what the walk in
% order decides for them; once a round takes few, the walk goes on.
function s = greedy(A, order, rounds)
  n = size(A, 1);
  order = order(:);
  taken = false(n, 1);
  open = true(n, 1);
  if rounds
    rank = zeros(n, 1);
    rank(order) = 1:n;
    [u, v] = find(A);
    keep = rank(u) < rank(v);
    earlier = sparse(v(keep), u(keep), 1, n, n);   % row v: v's earlier neighbours
    while true
      pick = open & (earlier * open == 0);
      taken(pick) = true;
      open(pick) = false;
      open(A * pick ~= 0) = false;
      if nnz(pick) < 4, break; end
    end
  end
  rest = order(open(order));
  while ~isempty(rest)
    x = rest(1);
    taken(x) = true;
    near = full(A(:, x));
    rest = rest(2:end);
    rest = rest(near(rest) == 0);
  end
  s = find(taken)';
end
