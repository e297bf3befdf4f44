% The front door's graph options: complement (theta and theta-plus of the
% complement, for every form of the graph) and n (the vertex count of an edge
% list, isolated vertices after the largest one listed included).

%!function E = petersen()
%!  E = [1 2; 2 3; 3 4; 4 5; 1 5; 1 6; 2 7; 3 8; 4 9; 5 10; 6 8; 8 10; 7 10; 7 9; 6 9];
%!endfunction

%!function f = write_col(n, E)
%!  f = [tempname() '.clq'];
%!  fid = fopen(f, 'w');
%!  fprintf(fid, 'c clique benchmark style\np edge %d %d\n', n, rows(E));
%!  fprintf(fid, 'e %d %d\n', E');
%!  fclose(fid);
%!endfunction

## Closed forms: C5 is its own complement (sqrt 5); the Petersen graph is
## vertex-transitive, so theta(G) theta(complement) = n gives 10/4; K4's
## complement has no edge (4). Adjacency matrix, edge list and file agree, and
## res.stable is a clique of G.
%!test
%! E = petersen();
%! A = full(sparse(E(:, 1), E(:, 2), 1, 10, 10)); A = A + A';
%! f = write_col(10, E);
%! unwind_protect
%!   for G = {A, E, f}
%!     [value, res] = ozmirel.theta(G{1}, 'complement', 1);
%!     assert(value, 2.5, 1e-5);
%!     assert(res.bound >= 2.5 - 1e-9);
%!     assert(res.n, 10); assert(res.edges, 45 - 15);
%!     s = res.stable;
%!     assert(all(all(A(s, s) + eye(numel(s)))));   % pairwise adjacent in G
%!     assert(numel(s), 2);                          % omega(Petersen) = 2
%!   end
%! unwind_protect_cleanup
%!   delete(f);
%! end_unwind_protect
%! C5 = [1 2; 2 3; 3 4; 4 5; 5 1];
%! for fn = {@ozmirel.theta, @ozmirel.thetaplus}
%!   assert(fn{1}(C5, 'complement', 1), sqrt(5), 1e-5);
%! end
%! [value, res] = ozmirel.theta(ones(4) - eye(4), 'complement', 1);
%! assert(value, 4, 1e-5); assert(res.edges, 0); assert(numel(res.stable), 4);

## Lovasz: theta(G) theta(complement of G) >= n for every graph; and
## omega(G) <= theta-plus(complement) <= theta(complement), omega by brute force.
%!test
%! rand('seed', 11);
%! n = 12;
%! A = triu(rand(n) < 0.4, 1); A = A | A';
%! [t, rt] = ozmirel.theta(A);
%! [tc, rc] = ozmirel.theta(A, 'complement', 1);
%! [pc, rp] = ozmirel.thetaplus(A, 'complement', 1);
%! assert(rt.bound * rc.bound >= n - 1e-9);
%! assert(t * tc >= n * (1 - 1e-5));
%! omega = 0;
%! for s = 1:2^n - 1
%!   v = find(bitget(s, 1:n));
%!   if numel(v) > omega && all(all(A(v, v) | eye(numel(v))))
%!     omega = numel(v);
%!   end
%! end
%! assert(numel(rc.stable) <= omega && numel(rp.stable) <= omega);
%! assert(omega <= rp.bound + 1e-9);
%! assert(pc <= tc * (1 + 1e-5));

## n: isolated vertices after the largest one listed count (P3 plus two
## isolated vertices: theta 2 + 2), an empty list is the graph without edges,
## and complement takes n into account (the complement of [1 2] on three
## vertices is the path 1-3-2: theta 2).
%!test
%! [value, res] = ozmirel.theta([1 2; 2 3], 'n', 5);
%! assert(value, 4, 1e-5); assert(res.n, 5); assert(res.edges, 2);
%! assert(ozmirel.theta(zeros(0, 2), 'n', 3), 3, 1e-5);
%! assert(ozmirel.theta([], 'n', 3), 3, 1e-5);
%! [value, res] = ozmirel.theta([1 2], 'n', 3, 'complement', 1);
%! assert(value, 2, 1e-5); assert(res.edges, 2);
%! [value, res] = ozmirel.thetaplus([], struct('n', 4), 'complement', 0);
%! assert(value, 4, 1e-5);
%! [n, E] = ozmirel.read_graph([2 1], 'demo', 4);
%! assert(n, 4); assert(E, [1 2]);

## Errors name the option and what disagrees.
%!error <ozmirel.theta: edge list row 2 = \[2 6\] names a vertex above n = 5 \(option n\)> ozmirel.theta([1 2; 2 6], 'n', 5)
%!error <ozmirel.theta: option n = 4, but the adjacency matrix \(3-by-3\) has 3 vertices> ozmirel.theta(ones(3) - eye(3), 'n', 4)
%!error <ozmirel.thetaplus: option 'complement' must be 0 or 1> ozmirel.thetaplus([1 2], 'complement', 2)
%!error <ozmirel.theta: option 'n' must be a whole number of vertices> ozmirel.theta([1 2], 'n', 2.5)
%!error <ozmirel.biq: unknown option 'n'> ozmirel.biq(eye(2), [], 'n', 2)
%!test
%! f = write_col(5, [1 2; 2 3; 3 4; 4 5; 1 5]);
%! unwind_protect
%!   try
%!     ozmirel.theta(f, 'n', 6);
%!     error('no error');
%!   catch err
%!     assert(~isempty(regexp(err.message, ['option n = 6, but the file ''.*'' has 5 vertices'], 'once')), err.message);
%!   end
%! unwind_protect_cleanup
%!   delete(f);
%! end_unwind_protect
