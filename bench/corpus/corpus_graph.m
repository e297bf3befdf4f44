function [n, E, R] = corpus_graph(kind, a)
%CORPUS_GRAPH  The corpus graphs: vertex count, edge list and scheme classes.
%   [n, E, R] = corpus_graph(kind, a)
%   kind 'cycle' (a = n), 'paley' (a = prime q = 1 mod 4), 'kneser' and
%   'johnson' (a = [n k]: k-subsets of 1..n, adjacent when disjoint, or when
%   they share k-1 elements), 'hamming' (a = [d dist...]: binary words of length
%   d, adjacent when their Hamming distance is one of dist), 'gnp' (a = [n p seed]).
%   E lists every edge once as [u v], u < v, 1-based.
%   R (structured kinds only) is the class of every pair in the graph's
%   association scheme (0 on the diagonal): circular distance, square or not of
%   the difference (Paley), k minus the size of the intersection (Kneser and
%   Johnson), Hamming distance. The edges are a union of classes, so the theta
%   programs reduce to a linear program over the scheme (corpus_scheme_lp).
  R = [];
  switch kind
    case 'cycle'
      n = a; d = abs((1:n)' - (1:n));
      R = min(d, n - d);
      A = R == 1;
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
    otherwise
      error('corpus_graph: unknown kind %s', kind);
  end
  [u, v] = find(triu(A, 1));
  E = [u, v];
end
