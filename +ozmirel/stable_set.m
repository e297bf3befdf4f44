function s = stable_set(n, E, X, upper)
%OZMIREL.STABLE_SET  A stable set of a graph rounded from a theta matrix X.
%
%   s = ozmirel.stable_set(n, E, X)
%   s = ozmirel.stable_set(n, E, X, upper)
%
%   n  number of vertices;  E  edge list (k-by-2);  X  n-by-n matrix from
%   ozmirel_theta or ozmirel_thetaplus (optional);  upper  an upper bound on
%   alpha (optional, e.g. the certified theta bound): the search ends as soon
%   as a set reaches it to within 1e-6 relative, since no stable set is larger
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

  A = sparse(E(:, 1), E(:, 2), 1, n, n);
  A = A + A';
  deg = full(sum(A, 2));
  orders = {sort_order(deg, 'ascend')};
  if nargin > 2 && ~isempty(X)
    orders = [{sort_order(diag(X), 'descend'), sort_order(sum(X, 2), 'descend')}, orders];
    % diag(X) with random factors: other sets that X also favours
    R = exp(0.5 * ozmirel.seeded_random('randn', n, 8));
    for r = 1:8
      orders{end + 1} = sort_order(diag(X) .* R(:, r), 'descend'); %#ok<AGROW>
    end
  end
  if nargin < 4 || isempty(upper) || ~isfinite(upper), upper = Inf; end
  % a set this large is maximum: every stable set has at most upper vertices
  enough = upper - 1e-6 * max(1, abs(upper));
  s = [];
  for k = 1:numel(orders)
    t = ozmirel.stable_swaps(A, greedy(A, orders{k}), 0);
    if numel(t) > numel(s), s = t; end
    if numel(s) >= enough, break; end
  end
  if numel(s) < enough, s = ozmirel.stable_swaps(A, s); end
  if nnz(A(s, s)) ~= 0
    error('ozmirel:stable', 'ozmirel.stable_set: the rounded set is not stable (internal fault).');
  end
end

function p = sort_order(v, direction)
  [~, p] = sort(full(v(:)), direction);
end

function s = greedy(A, order)
  n = size(A, 1);
  blocked = false(n, 1);
  s = zeros(1, n);
  k = 0;
  for v = order(:)'
    if ~blocked(v)
      k = k + 1;
      s(k) = v;
      blocked(v) = true;
      blocked(A(:, v) ~= 0) = true;
    end
  end
  s = sort(s(1:k));
end
