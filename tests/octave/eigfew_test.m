% Tests of the eigfew plug-in (a few eigenpairs by ARPACK reverse communication).

%!shared d100, A100, hard
%! d100 = [-50, linspace(-20, 19, 97), 30, 40];  % distinct magnitudes at the ends
%! A100 = ozmirel_eig_sym(d100, 21);
%! hard = ozmirel_eig_sym(1 + 1e-6 * (1:200), 22);  % a tight cluster: slow Lanczos

## Known spectra and Octave's eig: LA, SA, LM and BE end of the spectrum with
## flag 0; d as a set equals the wanted values, Z orthonormal with A Z = Z D.
%!test
%! s = sort(d100(:));
%! [~, p] = sort(abs(s), 'descend');
%! cases = {'LA', 3, s(end-2:end); 'SA', 5, s(1:5); 'LM', 4, sort(s(p(1:4)));
%!          'BE', 4, s([1 2 end-1 end]); 'LA', 15, s(end-14:end); 'SA', 1, s(1)};
%! o = struct('tol', 1e-13, 'maxit', 1000);
%! for c = 1:rows(cases)
%!   Ac = A100;
%!   [Z, d, flag] = eigfew(A100, cases{c, 2}, cases{c, 1}, o);
%!   label = sprintf('%s nev %d', cases{c, 1:2});
%!   assert(isequal(A100, Ac), 'input modified');
%!   assert(flag == 0 && isequal(size(d), [cases{c, 2}, 1]), label);
%!   [d, q] = sort(d);
%!   ozmirel_eig_check(A100, Z(:, q), d, cases{c, 3}, 1e-10, label);
%! end

## Random symmetric matrices, n up to 500, against eig and eigs.
%!test
%! randn('state', 5);
%! o = struct('tol', 1e-13, 'maxit', 1000);
%! for n = [21 120 500]
%!   B = randn(n); A = B + B.'; e = eig(A);
%!   [Z, d, flag] = eigfew(A, 4, 'LA', o);
%!   assert(flag, 0);
%!   [d, q] = sort(d);
%!   ozmirel_eig_check(A, Z(:, q), d, e(end-3:end), 1e-10, sprintf('LA n = %d', n));
%!   [Z, d, flag] = eigfew(A, 2, 'SA', o);
%!   assert(flag, 0);
%!   [d, q] = sort(d);
%!   ozmirel_eig_check(A, Z(:, q), d, sort(eigs(A, 2, 'sa')), 1e-10, sprintf('SA n = %d', n));
%! end

## ARPACK errors come back in flag with two 1-by-0 outputs, never as an
## error: bad which, maxit 0. disp 0 prints nothing, disp 1 and 5 the error
## line only. (An nev outside 0 < nev < n is an argument error, below.)
%!test
%! cases = {A100, 2, 'XX', struct(), -5;
%!          A100, 2, 'la', struct(), -5; A100, 2, 'L', struct(), -5;
%!          A100, 2, '', struct(), -5;   A100, 2, 'LA', struct('maxit', 0), -4};
%! for c = 1:rows(cases)
%!   [A, nev, which, o, code] = cases{c, :};
%!   for level = [0 1 5]
%!     o.disp = level;
%!     out = evalc('[Z, d, flag] = eigfew(A, nev, which, o);');
%!     assert(flag, code, sprintf('case %d', c));
%!     assert(size(Z), [1 0]); assert(size(d), [1 0]);
%!     want = '';
%!     if level > 0, want = sprintf('ARPACK error (info = %d).\n', code); end
%!     assert(out, want, sprintf('case %d, disp %d', c, level));
%!   end
%! end
%! Z = eigfew(A100, 2, 'XX', struct());
%! assert(size(Z), [1 0]);

## Not all converged (maxit 1 on a tight cluster): flag -1, outputs of nev
## columns and entries, NaN where nothing converged, and the warning line
## above disp 0 (which says so when none converged).
%!test
%! for nev = [1 4]
%!   o = struct('maxit', 1, 'disp', 0);
%!   out = evalc('[Z, d, flag] = eigfew(hard, nev, ''LA'', o);');
%!   assert(out, ''); assert(flag, -1);
%!   assert(size(Z), [200 nev]); assert(size(d), [nev 1]);
%!   o.disp = 3;
%!   out = evalc('[Z, d, flag] = eigfew(hard, nev, ''LA'', o);');
%!   assert(flag, -1);
%!   tok = regexp(out, ['^Warning: (\d+) out of ' num2str(nev) ' evals converged\.(.*)\n$'], 'tokens', 'once');
%!   assert(! isempty(tok), out);
%!   nconv = str2double(tok{1});
%!   assert(nconv < nev);
%!   if nconv == 0, tail = ' None converged: d and Z hold NaN.'; else tail = ''; end
%!   assert(tok{2}, tail);
%!   assert(all(isnan(d(nconv+1:end))) && all(all(isnan(Z(:, nconv+1:end)))));
%!   assert(all(isfinite(d(1:nconv))));
%! end

## disp 10: the matrix row by row as "%3.2e \t", the parameter line (ncv of
## the rule, which after "sigma:", defaults maxit 300 and tol 1e-8), the
## two summary lines; disp 9 prints nothing on success.
%!test
%! A = [4 1 0 0 0; 1 3 1 0 0; 0 1 2 1 0; 0 0 1 1 1; 0 0 0 1 -1e-3];
%! out = evalc('[Z, d, flag] = eigfew(A, 1, ''LA'', struct(''disp'', 10));');
%! assert(flag, 0);
%! want = "\n";
%! for i = 1:5, want = [want, sprintf('%3.2e \t', A(i, :)), "\n"]; end
%! want = [want, sprintf('nev: %d, ncv: %d, bmat: %s, sigma: %s, maxit: %d, disp: %d, tol: %3.2e \n', ...
%!                       1, 5, 'I', 'LA', 300, 10, 1e-8)];
%! assert(strncmp(out, want, numel(want)), out);
%! assert(! isempty(regexp(out(numel(want)+1:end), ...
%!   '^dsaupd, info: 0, matvec: [1-9]\d*\.\ndseupd, ierr: 0, nconv: 1\.\n$', 'once')), out);
%! assert(evalc('[Z, d, flag] = eigfew(A, 1, ''LA'', struct(''disp'', 9));'), '');
%! assert(evalc('[Z, d, flag] = eigfew(A, 1, ''LA'', struct());'), '');

## The ncv rule, seen in the parameter line: 2 nev, at least 20, at most n.
%!test
%! cases = {30, 3, 20; 12, 3, 12; 40, 15, 30; 25, 15, 25; 60, 11, 22; 21, 20, 21};
%! for c = 1:rows(cases)
%!   [n, nev, ncv] = cases{c, :};
%!   A = diag(1:n);
%!   out = evalc('[Z, d, flag] = eigfew(A, nev, ''LAX'', struct(''disp'', 10, ''maxit'', 7, ''tol'', 1e-3));');
%!   line = sprintf('nev: %d, ncv: %d, bmat: I, sigma: LA, maxit: 7, disp: 10, tol: 1.00e-03 \n', nev, ncv);
%!   assert(! isempty(strfind(out, line)), 'case %d', c);
%! end

## The products use all of A, so its triangles must agree: a non-symmetric A
## (which would give the eigenvalues of another matrix) is an argument error
## naming the first pair that differs; rounding-sized differences (a product
## X D X' formed in floating point) pass and give the symmetric part's values.
%!test
%! S = ozmirel_eig_sym([1:28, 50, 60], 31);
%! o = struct('tol', 1e-12);
%! [~, d1] = eigfew(S, 2, 'LA', o);
%! assert(sort(d1), [50; 60], 1e-9 * 60);
%! G = triu(S);
%! msg = '';
%! try, eigfew(G, 2, 'LA', o); catch e, msg = e.message; end
%! assert(msg, sprintf('eigfew: matrix must be symmetric (A(1,2) = %.17g, A(2,1) = 0).', S(1, 2)));
%! msg = '';
%! try, eigfew(triu(magic(6)), 2, 'LA', struct()); catch e, msg = e.message; end
%! assert(strncmp(msg, 'eigfew: matrix must be symmetric (A(1,2) = 1, A(2,1) = 0)', 57), msg);
%! randn('state', 4); X = randn(30); D = diag(randn(30, 1));
%! P = X * D * X';
%! assert(! isequal(P, P'));   % not symmetric to the last bit
%! [~, d2, flag] = eigfew(P, 2, 'SA', o);
%! e = eig((P + P') / 2);
%! assert(flag, 0);
%! assert(sort(d2), e(1:2), 1e-9 * max(abs(e)));

## Fewer outputs: Z alone, or ans.
%!test
%! A = diag(1:30);
%! Z = eigfew(A, 2, 'LA', struct('tol', 1e-12));
%! assert(size(Z), [30 2]);
%! assert(abs(abs(Z(29:30, :)) - [0 1; 1 0]) < 1e-8 | abs(abs(Z(29:30, :)) - [1 0; 0 1]) < 1e-8);
%! eigfew(A, 2, 'SA', struct());
%! assert(size(ans), [30 2]);

## Every argument check, exactly, before any output or ARPACK call.
%!test
%! o = struct();
%! cases = {
%!   {eye(30), 2, 'LA', o, 1}, 3, 'requires at most 4 input arguments.'
%!   {eye(30), 2, 'LA', o},    4, 'requires at most 3 output argument.'
%!   {eye(30), 2, 'LA'},       3, 'requires 4 input arguments (A, nev, which, opts).'
%!   {},                       1, 'requires 4 input arguments (A, nev, which, opts).'
%!   {ones(3, 2), 2, 'LA', o}, 3, 'matrix must be square.'
%!   {sparse(ones(3, 2)), 2, 'LA', o}, 3, 'matrix must be square.'
%!   {speye(30), 2, 'LA', o},  3, 'sparse matrix not allowed.'
%!   {eye(30) * 1i, 2, 'LA', o}, 3, 'matrix must be real and double.'
%!   {single(eye(30)), 2, 'LA', o}, 3, 'matrix must be real and double.'
%!   {eye(30), [], 'LA', o},   3, 'nev must be a non-empty real double within the 32-bit integer range.'
%!   {eye(30), '2', 'LA', o},  3, 'nev must be a non-empty real double within the 32-bit integer range.'
%!   {eye(30), NaN, 'LA', o},  3, 'nev must be a non-empty real double within the 32-bit integer range.'
%!   {eye(30), 3e9, 'LA', o},  3, 'nev must be a non-empty real double within the 32-bit integer range.'
%!   {eye(30), -Inf, 'LA', o}, 3, 'nev must be a non-empty real double within the 32-bit integer range.'
%!   {eye(30), 0, 'LA', o},    3, 'nev must be at least 1 and below the order n = 30 (it is 0).'
%!   {eye(30), 0.9, 'LA', o},  3, 'nev must be at least 1 and below the order n = 30 (it is 0).'
%!   {eye(30), -4, 'LA', o},   3, 'nev must be at least 1 and below the order n = 30 (it is -4).'
%!   {eye(30), 30, 'LA', o},   3, 'nev must be at least 1 and below the order n = 30 (it is 30).'
%!   {eye(5), 6, 'SA', o},     3, 'nev must be at least 1 and below the order n = 5 (it is 6).'
%!   {eye(5), 2e9, 'LA', o},   3, 'nev must be at least 1 and below the order n = 5 (it is 2000000000).'
%!   {eye(30), 0, 5, o},       3, 'nev must be at least 1 and below the order n = 30 (it is 0).'
%!   {5, 1, 'LA', o},          3, 'matrix must be at least 2-by-2: ARPACK finds nev < n eigenpairs (it is 1-by-1).'
%!   {zeros(0), 1, 'LA', o},   3, 'matrix must be at least 2-by-2: ARPACK finds nev < n eigenpairs (it is 0-by-0).'
%!   {[1 2; 3 1], 1, 'LA', o}, 3, 'matrix must be symmetric (A(1,2) = 2, A(2,1) = 3).'
%!   {[1 NaN; 3 1], 1, 'LA', o}, 3, 'matrix must hold finite values (A(1,2) is NaN).'
%!   {eye(30), 2, 5, o},       3, 'which must be a string.'
%!   {eye(30), 2, {'LA'}, o},  3, 'which must be a string.'
%!   {eye(30), 2, 'LA', 3},    3, 'options must be a struct.'
%!   {eye(30), 2, 'LA', []},   3, 'options must be a struct.'
%!   {eye(30), 2, 'LA', struct('maxit', 'x')}, 3, 'option field ''maxit'' must be a non-empty real double value.'
%!   {eye(30), 2, 'LA', struct('disp', [])},   3, 'option field ''disp'' must be a non-empty real double value.'
%!   {eye(30), 2, 'LA', struct('tol', 1i)},    3, 'option field ''tol'' must be a non-empty real double value.'
%!   {eye(30), 2, 'LA', struct('maxit', 1e10)}, 3, 'option field ''maxit'' must be within the 32-bit integer range.'
%!   {eye(30), 2, 'LA', struct('disp', NaN)},  3, 'option field ''disp'' must be within the 32-bit integer range.'
%! };
%! ozmirel_eig_expect_error('eigfew', cases);
