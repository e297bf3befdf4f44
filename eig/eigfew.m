%EIGFEW  A few eigenpairs of a dense symmetric matrix by ARPACK (Lanczos).
%
%   [Z, d, flag] = eigfew(A, nev, which, opts)
%
%   A      n-by-n real double symmetric matrix, n >= 2; every element enters
%          the products A*x, so both triangles must agree: an A(i,j) that
%          differs from A(j,i) by more than 1e-10 times the largest |A(i,j)|
%          is an argument error naming the pair
%   nev    number of eigenpairs wanted (truncated toward zero), 0 < nev < n;
%          outside that range an argument error
%   which  ARPACK's selection code, e.g. 'LA' (largest algebraic), 'SA'
%          (smallest algebraic), 'LM' (largest magnitude), 'SM', 'BE';
%          at most two characters are read
%   opts   struct with the optional fields
%            maxit  maximum number of restarts (default 300)
%            disp   print level (default 0): 0 nothing; 1 to 9 ARPACK errors and
%                   the convergence warning; 10 or more also the matrix, the
%                   parameters and two summary lines
%            tol    relative accuracy of the Ritz values (default 1e-8)
%
%   Z      n-by-nev Ritz vectors, Z(:,j) belonging to d(j)
%   d      nev-by-1 Ritz values, in the order ARPACK's dseupd returns them
%   flag   0: all converged; -1: fewer than nev converged: the converged
%          pairs come first, the entries of d and the columns of Z that did
%          not converge are NaN (all of them when none converged);
%          otherwise ARPACK's error code, with Z and d 1-by-0.
%          ARPACK failures never raise an error. A matrix with a NaN or Inf
%          entry, a non-symmetric one or an nev outside 0 < nev < n is an
%          argument error: ARPACK is not called.
%
%   The Lanczos basis has ncv = max(2*nev, 20) vectors, at most n.
%   Argument errors read "eigfew: ..." (Octave names the function).
%
%   Example:
%     A = diag(1:100);
%     [Z, d, flag] = eigfew(A, 3, 'LA', struct('tol', 1e-10));   % d = [98; 99; 100]
%
%   See also EIGFULL, EIGRANGE.

error('eigfew: the compiled plug-in is missing; build it with "make mex" and addpath build/mex.');
