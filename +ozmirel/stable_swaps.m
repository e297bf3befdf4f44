function s = stable_swaps(A, s, steps)
%OZMIREL.STABLE_SWAPS  Enlarges a stable set by greedy completion, (1,2)-swaps and 1-swaps.
%
%   s = ozmirel.stable_swaps(A, s)
%   s = ozmirel.stable_swaps(A, s, steps)
%
%   A      n-by-n symmetric adjacency matrix (sparse or dense, zero diagonal)
%   s      a stable set: vertex numbers or a logical n-vector
%   steps  number of 1-swap perturbations (default min(n, 100))
%
%   s      a stable set at least as large as the given one, as a sorted row of
%          vertex numbers; it is maximal and admits no (1,2)-swap.
%
%   Greedy completion adds every vertex with no neighbour in the set. A
%   (1,2)-swap takes out one vertex x and puts in two non-adjacent vertices
%   whose only neighbour in the set is x (the local search of Andrade, Resende
%   and Werneck, 2012). A 1-swap exchanges x for one such vertex: the size
%   stays, but the next (1,2)-swap may become possible; the set after each
%   1-swap and the swaps it opens is kept when it is not smaller. The 1-swaps
%   are drawn from a fixed seed, the caller's generator state is put back.
%   The search runs on a dense copy of A for n <= 600 or at least 20% of the
%   entries nonzero, else on a sparse one: the same set either way.
%
%   Example (the 5-cycle from {1}: two vertices):
%     A = sparse([1 2 3 4 5], [2 3 4 5 1], 1, 5, 5); A = A + A';
%     s = ozmirel.stable_swaps(A, 1)
%
%   See also OZMIREL.STABLE_SET.

  n = size(A, 1);
  A = adjacency_storage(A);
  if ~islogical(s)
    m = false(n, 1);
    m(s) = true;
    s = m;
  end
  s = s(:);
  if nargin < 3 || isempty(steps), steps = min(n, 100); end
  [best, tau] = local_search(A, s, A * double(s));
  size_best = nnz(best);
  if steps > 0
    stream = ozmirel.seeded_random('rand', 1, steps);
    for t = 1:steps
      cur = find(best);
      one = find(~best & tau == 1);
      if isempty(one), break; end
      u = one(1 + floor(stream(1, t) * numel(one)));  % in, its neighbour x out
      x = cur(A(cur, u) ~= 0);
      trial = best;
      trial(x) = false;
      trial(u) = true;
      [trial, trial_tau] = local_search(A, trial, tau - A(:, x) + A(:, u));
      count = nnz(trial);
      if count >= size_best
        best = trial;
        tau = trial_tau;
        size_best = count;
      end
    end
  end
  s = find(best)';
end

% Completion, then (1,2)-swaps until none is left. tau (in/out): the count of
% each vertex's neighbours in s (small integers: updated exactly).
function [s, tau] = local_search(A, s, tau)
  n = size(A, 1);
  tau = full(tau);
  while true
    % greedy completion: free vertices in turn, each blocking its neighbours
    free = find(~s & tau == 0);
    for v = free'
      if tau(v) == 0 && ~s(v)
        s(v) = true;
        tau = tau + A(:, v);
      end
    end
    % the vertices with one neighbour in the set, grouped by that neighbour
    in = find(s);
    one = find(~s & tau == 1);
    if isempty(one), break; end
    owner = A(one, in) * in;
    % the owners of two or more, ascending
    o = sort(owner);
    shared = o([false; o(2:end) == o(1:end - 1)]);
    if ~isempty(shared), shared = shared([true; shared(2:end) ~= shared(1:end - 1)]); end
    swapped = false;
    for x = shared'
      L = one(owner == x);
      [i, j] = find(triu(A(L, L) == 0, 1), 1);
      if ~isempty(i)
        s(x) = false;
        tau = tau - A(:, x);
        s(L([i j])) = true;
        tau = tau + A(:, L(i)) + A(:, L(j));
        swapped = true;
        break;
      end
    end
    if ~swapped, break; end
  end
end

% The 0/1 matrix the search works on. Its products and sums are small
% integers, exact in either storage, so the storage decides only the speed:
% dense where the graph is dense or small (sparse products and indexing cost
% far more per entry), sparse where a dense copy would be large.
function A = adjacency_storage(A)
  n = size(A, 1);
  if n <= 600 || nnz(A) >= 0.2 * n^2
    A = double(full(A) ~= 0);
  else
    A = double(sparse(A) ~= 0);
  end
end
