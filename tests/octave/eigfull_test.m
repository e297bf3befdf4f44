% Tests of the eigfull plug-in (all eigenpairs by LAPACK dsyevd).

## Known spectra and Octave's eig agree, n from 0 to 500; repeated and
## clustered eigenvalues keep the vectors orthonormal.
%!test
%! spectra = {
%!   [],                          'empty'
%!   -4.5,                        '1-by-1'
%!   [3 -1],                      'n = 2'
%!   [1 1 1 2 2 -7],              'repeated values'
%!   1 + 1e-12 * (1:20),          'cluster'
%!   linspace(-1, 1, 57) .^ 3,    'odd spectrum around 0'
%!   logspace(-8, 3, 120),        'wide range'
%!   randn(1, 500) * 10,          'n = 500'
%! };
%! for c = 1:rows(spectra)
%!   d0 = sort(spectra{c, 1}(:));
%!   A = ozmirel_eig_sym(d0, c);
%!   Ac = A;
%!   [V, d] = eigfull(A);
%!   assert(isequal(A, Ac), 'input modified');
%!   assert(size(d), [numel(d0), 1]);
%!   ozmirel_eig_check(A, V, d, d0, 1e-10, spectra{c, 2});
%!   ozmirel_eig_check(A, V, d, eig(A), 1e-10, [spectra{c, 2} ' vs eig']);
%! end

## Random symmetric matrices against Octave's eig.
%!test
%! randn('state', 42);
%! for n = [2 9 64 300]
%!   B = randn(n); A = B + B.';
%!   [V, d] = eigfull(A);
%!   ozmirel_eig_check(A, V, d, eig(A), 1e-10, sprintf('random n = %d', n));
%! end

## The edges: 0-by-0 gives 0-by-0 and 0-by-1; 1-by-1 [a] gives V = 1, d = a.
%!test
%! [V, d] = eigfull(zeros(0));
%! assert(size(V), [0 0]); assert(size(d), [0 1]);
%! [V, d] = eigfull(zeros(0), 0);
%! assert(size(V), [0 0]); assert(size(d), [0 1]);
%! [V, d] = eigfull(-2.5);
%! assert(V, 1); assert(d, -2.5);

## job is truncated toward zero: 1 (also 1.9, and absent) asks for vectors,
## anything else for values only. A 1-by-1 matrix shows which job ran (the
## values job leaves a in V); on a larger one V'*V = I only with vectors.
%!test
%! A = ozmirel_eig_sym([-2 0.5 1 4 6 9], 7);
%! jobs = {{}, true; {1}, true; {1.9}, true; {1.2}, true; {0}, false; {2}, false;
%!         {-1}, false; {-0.5}, false; {0.99}, false; {NaN}, false; {[1 0]}, true};
%! for c = 1:rows(jobs)
%!   [V1, d1] = eigfull(3, jobs{c, 1}{:});
%!   [V, d] = eigfull(A, jobs{c, 1}{:});
%!   assert(d, eig(A), 1e-10 * 9);
%!   assert(d1, 3);
%!   if jobs{c, 2}
%!     assert(isequal(V1, 1), 'job case %d', c);
%!     ozmirel_eig_check(A, V, d, eig(A), 1e-10, sprintf('job case %d', c));
%!   else
%!     assert(isequal(V1, 3), 'job case %d', c);
%!     assert(norm(V.' * V - eye(6), 'fro') > 1e-3, 'job case %d gave vectors', c);
%!   end
%! end

## Only the upper triangle is read: any lower triangle gives the same result.
%!test
%! S = ozmirel_eig_sym([-3 -1 0 2 5 8 13], 3);
%! G = triu(S) + tril(100 * randn(7), -1);
%! [V1, d1] = eigfull(S);
%! [V2, d2] = eigfull(G);
%! assert(isequal(V1, V2) && isequal(d1, d2));
%! ozmirel_eig_check(S, V2, d2, eig(S), 1e-10, 'upper triangle');
%! [~, d3] = eigfull(triu(S), 0);
%! assert(d3, d1, 1e-12 * 13);

## Fewer outputs: the same V in the first slot (ans included).
%!test
%! A = ozmirel_eig_sym([1 2 3], 5);
%! [Vr, dr] = eigfull(A);
%! V = eigfull(A);
%! assert(isequal(V, Vr));
%! eigfull(A);
%! assert(isequal(ans, Vr));

## Every argument check, exactly, in the order the checks run.
%!test
%! cases = {
%!   {1, 1, 1},          2, 'eigfull: requires at most 2 input arguments.'
%!   {1, 1, 1},          3, 'eigfull: requires at most 2 input arguments.'
%!   {1},                3, 'eigfull: requires at most 2 output argument.'
%!   {},                 1, 'eigfull: requires at least 1 input argument.'
%!   {},                 0, 'eigfull: requires at least 1 input argument.'
%!   {ones(2, 3)},       1, 'eigfull: matrix must be square.'
%!   {zeros(1, 0)},      1, 'eigfull: matrix must be square.'
%!   {sparse(ones(2, 3))}, 1, 'eigfull: matrix must be square.'
%!   {speye(3)},         2, 'eigfull: sparse matrix not allowed.'
%!   {[1 1i; -1i 1]},    2, 'eigfull: matrix must be real and double.'
%!   {single(eye(2))},   2, 'eigfull: matrix must be real and double.'
%!   {int32(eye(2))},    2, 'eigfull: matrix must be real and double.'
%!   {true(2)},          2, 'eigfull: matrix must be real and double.'
%!   {'ab'},             1, 'eigfull: matrix must be square.'
%!   {'a'},              1, 'eigfull: matrix must be real and double.'
%!   {eye(2), []},       2, 'eigfull: job must be a non-empty real double scalar.'
%!   {eye(2), 'V'},      2, 'eigfull: job must be a non-empty real double scalar.'
%!   {eye(2), 1i},       2, 'eigfull: job must be a non-empty real double scalar.'
%!   {eye(2), int8(1)},  2, 'eigfull: job must be a non-empty real double scalar.'
%!   {eye(2), sparse(1)}, 2, 'eigfull: job must be a non-empty real double scalar.'
%! };
%! ozmirel_eig_expect_error('eigfull', cases);
