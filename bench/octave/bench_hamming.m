function [n, E] = bench_hamming(bits, dists)
%BENCH_HAMMING  Hamming-distance graph on bits-bit strings: u ~ v when the
%   number of differing bits is in dists. E lists each edge once, [u v], u < v,
%   1-based. bench_hamming(9, 8): 512 vertices, 2304 edges, two components
%   of 256 (flipping 8 bits keeps the parity), degree 9, theta 224.
%   bench_hamming(10, 8): 1024 vertices, 23040 edges, degree 45.
  n = 2^bits;
  w = zeros(n, 1);
  for b = 0:bits-1
    w = w + bitand(bitshift((0:n-1)', -b), 1);  % popcount table
  end
  [u, v] = find(triu(true(n), 1));
  d = w(bitxor(u - 1, v - 1) + 1);
  keep = ismember(d, dists);
  E = [u(keep), v(keep)];
end
