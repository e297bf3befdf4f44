%EIGFULL  All eigenvalues (and eigenvectors) of a dense symmetric matrix.
%
%   [V, d] = eigfull(A)
%   [V, d] = eigfull(A, job)
%
%   A    n-by-n real double matrix; only its upper triangle (with the diagonal)
%        is read, the lower triangle has no influence
%   job  truncated toward zero: 1 (the default) computes eigenvalues and
%        eigenvectors, any other value eigenvalues only
%
%   V    n-by-n: with eigenvectors, orthonormal columns, V(:,j) belonging to
%        d(j); with eigenvalues only, the workspace LAPACK leaves (no meaning)
%   d    n-by-1 eigenvalues in ascending order
%
%   Uses LAPACK's divide-and-conquer driver dsyevd. Errors carry the prefix
%   "eigfull: ".
%
%   Example:
%     A = [2 1; 1 2];
%     [V, d] = eigfull(A);       % d = [1; 3], A*V = V*diag(d)
%     [~, d] = eigfull(A, 0);    % eigenvalues only
%
%   See also EIGRANGE, EIGFEW.

error('eigfull: the compiled plug-in is missing; build it with "make mex" and addpath build/mex.');
