function [A, Q] = ozmirel_eig_sym(d, seed)
%OZMIREL_EIG_SYM  Symmetric matrix with the known spectrum d: A = Q*diag(d)*Q'.
%   Q is a random orthogonal matrix from the QR factors of a Gaussian matrix
%   drawn with the given seed; A is made exactly symmetric.
  n = numel(d);
  state = randn('state');
  randn('state', seed);
  [Q, R] = qr(randn(n));
  randn('state', state);
  Q = Q * diag(sign(diag(R) + (diag(R) == 0)));
  A = Q * diag(d(:)) * Q.';
  A = (A + A.') / 2;
end
