%EIGRANGE  Selected eigenpairs of a dense symmetric matrix.
%
%   [Z, w, nfound] = eigrange(A, a, b, opts)
%
%   A     n-by-n real double matrix; only its upper triangle (with the diagonal)
%         is read, the lower triangle has no influence
%   a, b  opts.range = 2: the interval ends vl < vu, both finite; the
%         eigenvalues in the half-open interval (vl, vu] are selected
%         opts.range = 3: the positions il <= iu in ascending order, counted
%         from 1, truncated toward zero, with 1 <= il <= iu <= n
%         any other range: not read (pass [] for instance)
%   opts  struct with the optional fields
%           abstol  absolute tolerance of the eigenvalues (default 1e-6)
%           jobz    2: eigenvalues only; any other value or absent: also
%                   eigenvectors
%           range   1 or absent: all; 2: interval; 3: index range; any other
%                   value: all
%
%   Z       n-by-n: the first nfound columns hold orthonormal eigenvectors,
%           Z(:,j) belonging to w(j); the rest is 0 (all 0 for jobz = 2)
%   w       n-by-1: the first nfound entries hold the selected eigenvalues in
%           ascending order, the rest is 0
%   nfound  the number of eigenvalues found
%
%   Uses LAPACK's expert driver dsyevx on a copy of A. Errors read
%   "eigrange: ..." (Octave names the function).
%
%   Example:
%     A = diag([-1 2 5]);
%     [Z, w, k] = eigrange(A, 0, 10, struct('range', 2));   % w = [2; 5; 0], k = 2
%     [Z, w, k] = eigrange(A, 1, 1, struct('range', 3));    % the smallest only
%
%   See also EIGFULL, EIGFEW.

error('eigrange: the compiled plug-in is missing; build it with "make mex" and addpath build/mex.');
