function [n, E, R] = corpus_graph(kind, a)
%CORPUS_GRAPH  The corpus graphs: vertex count, edge list and scheme classes.
%   [n, E, R] = corpus_graph(kind, a)
%   kind 'cycle' (a = n), 'paley' (a = prime q = 1 mod 4), 'kneser' and
%   'johnson' (a = [n k]: k-subsets of 1..n, adjacent when disjoint, or when
%   they share k-1 elements), 'hamming' (a = [d dist...]: binary words of length
%   d, adjacent when their Hamming distance is one of dist), 'gnp' (a = [n p seed]),
%   'circulant' (a = [n s...]: Z_n, i ~ j when the circular distance of i and j
%   is one of s), 'mycielski' (a = k: M2 = K2, M(k+1) the Mycielskian of M(k);
%   M3 = C5, M4 the Groetzsch graph), 'queen' and 'grid' and 'torus' (a = [r c]:
%   the queen's graph, the grid P_r x P_c, the torus C_r x C_c), 'regular'
%   (a = [n d seed]: a random d-regular graph), 'geometric' (a = [n r seed]:
%   n points uniform in the unit square, adjacent when closer than r),
%   'powerlaw' (a = [n k seed]: preferential attachment, a clique on k + 1
%   vertices, then each new vertex joins k distinct earlier ones picked with
%   probability proportional to their degree), and the strongly regular
%   'clebsch' (16, 5, 0, 2), 'shrikhande' (16, 6, 2, 2) and 'schlafli'
%   (27, 16, 10, 8; a = 1 for its complement, the graph of meeting lines).
%   E lists every edge once as [u v], u < v, 1-based.
%   R (cycle, circulant, paley, kneser, johnson, hamming) is the class of every
%   pair in the graph's association scheme (0 on the diagonal): circular
%   distance, square or not of the difference (Paley), k minus the size of the
%   intersection (Kneser and Johnson), Hamming distance. The edges are a union
%   of classes, so the theta programs reduce to a linear program over the scheme
%   (corpus_scheme_lp).
  R = [];
  switch kind
    case {'cycle', 'circulant'}
      n = a(1); d = abs((1:n)' - (1:n));
      R = min(d, n - d);
      if strcmp(kind, 'cycle'), A = R == 1; else, A = ismember(R, a(2:end)); end
    case 'paley'
      q = a; n = q;
      sq = false(1, q); sq(mod((1:q - 1) .^ 2, q) + 1) = true;   % nonzero squares
      d = mod((1:n)' - (1:n), q);
      A = sq(d + 1) & d != 0;
      R = 2 * (d != 0) - A;                                       % 1 square, 2 not
    case {'kneser', 'johnson'}
      S = nchoosek(1:a(1), a(2)); n = rows(S);
      M = zeros(n, a(1)); M(sub2ind(size(M), repmat((1:n)', 1, a(2)), S)) = 1;
      R = a(2) - M * M';
      if strcmp(kind, 'kneser'), A = R == a(2); else, A = R == 1; end
    case 'hamming'
      d = a(1); n = 2 ^ d; w = (0:n - 1)';
      B = zeros(n, d);
      for t = 1:d, B(:, t) = bitget(w, t); end
      R = d - (B * B' + (1 - B) * (1 - B)');                      % Hamming distance
      A = ismember(R, a(2:end));
    case 'gnp'
      n = a(1); rand('state', a(3));
      A = rand(n) < a(2);
    case 'mycielski'
      A = [0 1; 1 0];
      for t = 3:a
        m = rows(A);   % copies u_i of v_i (u_i ~ the neighbours of v_i) and w ~ every u_i
        A = [A, A, zeros(m, 1); A, zeros(m), ones(m, 1); zeros(1, m), ones(1, m), 0];
      end
      n = rows(A);
    case 'queen'
      [r, c] = ndgrid(1:a(1), 1:a(2)); r = r(:); c = c(:); n = numel(r);
      A = r == r' | c == c' | r - c == (r - c)' | r + c == (r + c)';
    case {'grid', 'torus'}
      A = kron(line_graph(a(2), kind), eye(a(1))) + kron(eye(a(2)), line_graph(a(1), kind));
      n = rows(A);
    case 'regular'
      [n, A] = random_regular(a(1), a(2), a(3));
    case 'geometric'
      n = a(1); rand('state', a(3));
      x = rand(n, 1); y = rand(n, 1);
      A = (x - x') .^ 2 + (y - y') .^ 2 < a(2) ^ 2;
    case 'powerlaw'
      [n, A] = preferential_attachment(a(1), a(2), a(3));
    case 'clebsch'
      [~, ~, D] = corpus_graph('hamming', 4);                       % folded 5-cube
      A = D == 1 | D == 4; n = 16;
    case 'shrikhande'
      [x, y] = ndgrid(0:3, 0:3); x = x(:); y = y(:); n = 16;
      dx = mod(x - x', 4); dy = mod(y - y', 4);
      A = (ismember(dx, [1 3]) & dy == 0) | (dx == 0 & ismember(dy, [1 3])) | ...
          (dx == dy & ismember(dx, [1 3]));
    case 'schlafli'
      A = meeting_lines(); n = 27;
      if ! isequal(a, 1), A = ! A; end
    otherwise
      error('corpus_graph: unknown kind %s', kind);
  end
  A(1:n + 1:end) = false;
  [u, v] = find(triu(A, 1));
  E = [u, v];
end

% Path (grid) or cycle (torus) on m vertices.
function A = line_graph(m, kind)
  A = diag(ones(m - 1, 1), 1);
  if strcmp(kind, 'torus') && m > 2, A(1, m) = 1; end
  A = A + A';
end

% A d-regular graph on n vertices: the circulant with connection set 1..d/2
% (and the antipodal matching when d is odd), then 20 n random double-edge
% swaps that keep the graph simple and d-regular.
function [n, A] = random_regular(n, d, seed)
  D = abs((1:n)' - (1:n)); D = min(D, n - D);
  A = D >= 1 & D <= floor(d / 2);
  if mod(d, 2), A = A | D == n / 2; end
  rand('state', seed);
  [u, v] = find(triu(A, 1)); E = [u, v]; ne = rows(E);
  for t = 1:20 * n
    e = 1 + floor(ne * rand(1, 2));
    if e(1) == e(2), continue; end
    a = E(e(1), :); b = E(e(2), :);
    if rand < 0.5, b = b([2 1]); end
    if numel(unique([a b])) < 4 || A(a(1), b(1)) || A(a(2), b(2)), continue; end
    A(a(1), a(2)) = false; A(a(2), a(1)) = false; A(b(1), b(2)) = false; A(b(2), b(1)) = false;
    A(a(1), b(1)) = true; A(b(1), a(1)) = true; A(a(2), b(2)) = true; A(b(2), a(2)) = true;
    E(e(1), :) = [a(1), b(1)]; E(e(2), :) = [a(2), b(2)];
  end
end

% Barabasi-Albert: K_{k+1}, then vertex v = k+2..n joins k distinct vertices
% of 1..v-1, drawn one after another with probability proportional to degree.
function [n, A] = preferential_attachment(n, k, seed)
  A = false(n); A(1:k + 1, 1:k + 1) = true;
  deg = zeros(n, 1); deg(1:k + 1) = k;
  rand('state', seed);
  for v = k + 2:n
    w = deg(1:v - 1);
    for t = 1:k
      c = cumsum(w);
      u = find(c > rand * c(end), 1);
      A(u, v) = true; A(v, u) = true; w(u) = 0;
    end
    deg(1:v - 1) += A(1:v - 1, v); deg(v) = k;
  end
end

% The 27 lines on a smooth cubic surface, a_i, b_i (i = 1..6) and c_ij, with
% a_i meeting b_j (i != j), c_ij meeting a_i, a_j, b_i, b_j and every c_kl
% disjoint from ij: a strongly regular graph (27, 10, 1, 5), the complement of
% the Schlafli graph.
function A = meeting_lines()
  S = nchoosek(1:6, 2);
  I = (1:6)' == S(:, 1)' | (1:6)' == S(:, 2)';                      % i in {j, k}
  AB = ! eye(6);
  CC = ! (I' * I);                                                   % disjoint pairs
  A = [zeros(6), AB, I; AB', zeros(6), I; I', I', CC];
  A = A > 0;
end
