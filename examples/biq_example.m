% A binary quadratic minimisation: the relaxation's certified lower bound
% against the best binary vector rounded from it, and brute force.
%
% minimise x'Qx + c'x over x in {0,1}^k; Q need not be symmetric.
rng(1);
k = 14;
Q = round(20 * rand(k) - 10) .* (rand(k) < 0.5);
c = round(10 * rand(k, 1) - 5);

[value, res] = ozmirel.biq(Q, c, 'verbose', 1);
fprintf('certified lower bound %.6f <= relaxation %.6f <= best x found %.6f\n', ...
        res.bound, value, res.xval);

xs = dec2bin(0:2^k - 1) - '0';              % all 2^k binary vectors, one per row
fmin = min(sum((xs * Q) .* xs, 2) + xs * c);
fprintf('brute force over %d vectors: %.6f\n', 2^k, fmin);
