% Tests of the eigrange plug-in (selected eigenpairs by LAPACK dsyevx).

%!shared d7, A7
%! d7 = [-3 -1 0.5 2 4 7 11];
%! A7 = ozmirel_eig_sym(d7, 11);

%!function check_selected(A, Z, w, nfound, want, label)
%!  % the first nfound columns and entries are the wanted pairs, the rest is 0
%!  n = rows(A); k = numel(want);
%!  assert(nfound, k, label);
%!  assert(size(Z), [n n]); assert(size(w), [n 1]);
%!  ozmirel_eig_check(A, Z(:, 1:k), w(1:k), want, 1e-10, label);
%!  assert(all(w(k+1:end) == 0) && all(all(Z(:, k+1:end) == 0)), '%s: not zero-padded', label);
%!endfunction

## Whole spectrum for range 1, 0, 4, other codes and no range field; a and b
## are then not read; n from 0 to 300 against eig.
%!test
%! codes = {struct(), struct('range', 1), struct('range', 0), struct('range', 4), ...
%!          struct('range', -1), struct('range', 1.7), struct('range', NaN), ...
%!          struct('range', 0.5, 'jobz', 1)};
%! for c = 1:numel(codes)
%!   o = codes{c}; o.abstol = 0;
%!   [Z, w, k] = eigrange(A7, 'not read', {}, o);
%!   check_selected(A7, Z, w, k, d7(:), sprintf('code case %d', c));
%! end
%! randn('state', 3);
%! for n = [0 1 2 40 300]
%!   B = randn(n); A = B + B.';
%!   [Z, w, k] = eigrange(A, [], [], struct('range', 1, 'abstol', 0));
%!   check_selected(A, Z, w, k, eig(A), sprintf('random n = %d', n));
%! end

## Value intervals (vl, vu] between eigenvalues, zero-padded outputs.
%!test
%! cases = {-2, 3, [-1 0.5 2]; -10, 100, d7; 4.5, 6.5, []; 0, 12, [0.5 2 4 7 11];
%!          -3.5, -2.5, -3};
%! for c = 1:rows(cases)
%!   [Z, w, k] = eigrange(A7, cases{c, 1}, cases{c, 2}, struct('range', 2, 'abstol', 0));
%!   check_selected(A7, Z, w, k, cases{c, 3}(:), sprintf('interval case %d', c));
%! end
%! randn('state', 9);
%! B = randn(500); A = B + B.'; e = eig(A);
%! [Z, w, k] = eigrange(A, e(100) + 1e-3 * (e(101) - e(100)), e(140), struct('range', 2, 'abstol', 1e-14));
%! check_selected(A, Z, w, k, e(101:140), 'n = 500 interval');

## The interval is half open: an eigenvalue equal to vl is not selected, one
## equal to vu is. Exactly known eigenvalues: diagonal, permuted diagonal, [2 1; 1 2].
%!test
%! P = eye(3)([3 1 2], :);
%! mats = {diag([-1 2 5]), [-1 2 5]; P * diag([-1 2 5]) * P.', [-1 2 5]; [2 1; 1 2], [1 3]};
%! for m = 1:rows(mats)
%!   A = mats{m, 1}; e = mats{m, 2};
%!   for j = 1:numel(e)
%!     [Z, w, k] = eigrange(A, e(j) - 0.5, e(j), struct('range', 2, 'abstol', 0));
%!     check_selected(A, Z, w, k, e(j), sprintf('vu = eigenvalue %d, matrix %d', j, m));
%!     [Z, w, k] = eigrange(A, e(j), e(j) + 0.5, struct('range', 2, 'abstol', 0));
%!     check_selected(A, Z, w, k, [], sprintf('vl = eigenvalue %d, matrix %d', j, m));
%!   end
%! end
%! [Z, w, k] = eigrange(diag([-1 2 5]), 0, 10, struct('range', 2));
%! assert(k, 2); assert(w, [2; 5; 0]); assert(Z(:, 3), zeros(3, 1));

## Index ranges: positions in ascending order, truncated toward zero.
%!test
%! cases = {1, 1, 1; 1.8, 1, 1; 7, 7, 7; 2, 4, 2:4; 1, 7, 1:7; 2.9, 3.99, 2:3; 6.2, 7.9, 6:7};
%! for c = 1:rows(cases)
%!   [Z, w, k] = eigrange(A7, cases{c, 1}, cases{c, 2}, struct('range', 3, 'abstol', 0));
%!   check_selected(A7, Z, w, k, d7(cases{c, 3})(:), sprintf('index case %d', c));
%! end
%! [Z, w, k] = eigrange(5, 1, 1, struct('range', 3));
%! assert(k, 1); assert(w, 5); assert(abs(Z), 1);

## jobz truncated toward zero: 2 (also 2.5) gives values only and leaves Z 0;
## every other value computes vectors.
%!test
%! jobs = {2, false; 2.5, false; 1, true; 0, true; -3, true; 1.99, true; 3, true; NaN, true};
%! for c = 1:rows(jobs)
%!   for r = {struct('range', 1), struct('range', 2), struct('range', 3)}
%!     o = r{1}; o.jobz = jobs{c, 1}; o.abstol = 0;
%!     [Z, w, k] = eigrange(A7, 1, 4.5, o);
%!     want = d7(:);
%!     if o.range == 2, want = d7(d7 > 1 & d7 <= 4.5)(:); end
%!     if o.range == 3, want = d7(1:4)(:); end
%!     assert(k, numel(want));
%!     assert(w(1:k), want, 1e-10 * 11);
%!     if jobs{c, 2}
%!       check_selected(A7, Z, w, k, want, sprintf('jobz case %d', c));
%!     else
%!       assert(all(Z(:) == 0), 'jobz case %d: Z written', c);
%!     end
%!   end
%! end

## abstol goes to LAPACK unchanged, 1e-6 when absent: bisection stops at that
## accuracy, while abstol 0 lets LAPACK take its most accurate route.
%!test
%! for r = 1:3
%!   [Z1, w1, k1] = eigrange(A7, 1, 7, struct('range', r));
%!   [Z2, w2, k2] = eigrange(A7, 1, 7, struct('range', r, 'abstol', 1e-6));
%!   assert(isequal(Z1, Z2) && isequal(w1, w2) && k1 == k2);
%!   [~, w0] = eigrange(A7, 1, 7, struct('range', r, 'abstol', 0));
%!   assert(w1(1:k1), w0(1:k1), 1e-5);
%! end
%! [~, w1] = eigrange(A7, 1, 7, struct());
%! assert(max(abs(w1 - d7(:))) > 1e-10);
%! [~, w0] = eigrange(A7, 1, 7, struct('abstol', 0));
%! assert(max(abs(w0 - d7(:))) < 1e-12 * 11);

## Only the upper triangle is read; the inputs are not modified; fewer outputs.
%!test
%! G = triu(A7) + tril(50 * randn(7), -1);
%! Gc = G; o = struct('range', 3, 'jobz', 1, 'abstol', 1e-6); oc = o;
%! [Z1, w1, k1] = eigrange(A7, 2, 5, o);
%! [Z2, w2, k2] = eigrange(G, 2, 5, o);
%! assert(isequal(Z1, Z2) && isequal(w1, w2) && k1 == k2);
%! assert(isequal(G, Gc) && isequal(o, oc));
%! [Z, w] = eigrange(A7, 2, 5, o);
%! assert(isequal(Z, Z1) && isequal(w, w1));
%! Z = eigrange(A7, 2, 5, o);
%! assert(isequal(Z, Z1));
%! eigrange(A7, 2, 5, o);
%! assert(isequal(ans, Z1));

## Every argument check, exactly. Invalid intervals and index ranges are
## refused before LAPACK sees them (a reference xerbla would end the process);
## for n = 0 there is no valid index range.
%!test
%! R2 = struct('range', 2); R3 = struct('range', 3);
%! cases = {
%!   {1, 1, 1, R2, 1},      3, 'requires at most 4 input arguments.'
%!   {1, 1, 1, R2},         4, 'requires at most 3 output argument.'
%!   {},                    1, 'requires 4 input arguments (A, a, b, opts).'
%!   {eye(2)},              1, 'requires 4 input arguments (A, a, b, opts).'
%!   {eye(2), 1, 2},        3, 'requires 4 input arguments (A, a, b, opts).'
%!   {ones(2, 3), 1, 2, R2}, 3, 'matrix must be square.'
%!   {sparse(ones(3, 2)), 1, 2, R2}, 3, 'matrix must be square.'
%!   {speye(2), 1, 2, R2},  3, 'sparse matrix not allowed.'
%!   {[1 1i; -1i 1], 1, 2, R2}, 3, 'matrix must be real and double.'
%!   {single(1), 1, 2, R2}, 3, 'matrix must be real and double.'
%!   {eye(2), 1, 2, 3},     3, 'options must be a struct.'
%!   {eye(2), 1, 2, []},    3, 'options must be a struct.'
%!   {eye(2), 1, 2, struct('abstol', [])}, 3, 'option field ''abstol'' must be a non-empty real double value.'
%!   {eye(2), 1, 2, struct('jobz', 'N')},  3, 'option field ''jobz'' must be a non-empty real double value.'
%!   {eye(2), 1, 2, struct('range', 2i)},  3, 'option field ''range'' must be a non-empty real double value.'
%!   {eye(2), [], 2, R2},   3, 'range 2 needs vl and vu as non-empty real double inputs 2 and 3.'
%!   {eye(2), 1, 'b', R2},  3, 'range 2 needs vl and vu as non-empty real double inputs 2 and 3.'
%!   {eye(2), 1, [], R3},   3, 'range 3 needs il and iu as non-empty real double inputs 2 and 3.'
%!   {eye(2), int32(1), 2, R3}, 3, 'range 3 needs il and iu as non-empty real double inputs 2 and 3.'
%!   {eye(2), 1, 1, R2},    3, 'the interval (vl, vu] needs finite vl < vu (vl = 1, vu = 1).'
%!   {eye(2), 2, 1, R2},    3, 'the interval (vl, vu] needs finite vl < vu (vl = 2, vu = 1).'
%!   {eye(2), -Inf, 1, R2}, 3, 'the interval (vl, vu] needs finite vl < vu (vl = -inf, vu = 1).'
%!   {eye(2), 0, NaN, R2},  3, 'the interval (vl, vu] needs finite vl < vu (vl = 0, vu = nan).'
%!   {eye(2), 0, 1, R3},    3, 'the index range needs 1 <= il <= iu <= n (il = 0, iu = 1, n = 2).'
%!   {eye(2), 0.9, 1, R3},  3, 'the index range needs 1 <= il <= iu <= n (il = 0, iu = 1, n = 2).'
%!   {eye(2), 2, 1, R3},    3, 'the index range needs 1 <= il <= iu <= n (il = 2, iu = 1, n = 2).'
%!   {eye(2), 1, 3, R3},    3, 'the index range needs 1 <= il <= iu <= n (il = 1, iu = 3, n = 2).'
%!   {eye(2), -5, 1e20, R3}, 3, 'the index range needs 1 <= il <= iu <= n (il = -5, iu = 1e+20, n = 2).'
%!   {eye(2), NaN, 1, R3},  3, 'the index range needs 1 <= il <= iu <= n (il = nan, iu = 1, n = 2).'
%!   {zeros(0), 1, 0, R3},  3, 'the index range needs 1 <= il <= iu <= n (il = 1, iu = 0, n = 0).'
%!   {zeros(0), 1, 1, R3},  3, 'the index range needs 1 <= il <= iu <= n (il = 1, iu = 1, n = 0).'
%! };
%! ozmirel_eig_expect_error('eigrange', cases);

## The empty matrix: every range with a valid interval returns empty outputs.
%!test
%! for o = {struct(), struct('range', 2), struct('range', 2, 'jobz', 2)}
%!   [Z, w, k] = eigrange(zeros(0), -1, 1, o{1});
%!   assert(size(Z), [0 0]); assert(size(w), [0 1]); assert(k, 0);
%! end
