% Frequency assignment relaxation: 6 transmitters, 3 frequencies.
%
% Pairs in Epairs must take different frequencies; pairs in Ipairs may share
% one. C(i,j) > 0 is the interference cost of i and j sharing: with
% X(i,j) = 1 for a shared frequency and -1/(k-1) otherwise, <C, X> is the cost
% of an assignment up to a constant, and the relaxation bounds it from below.
rng(2);
n = 6; k = 3;
C = round(10 * rand(n)); C = triu(C, 1) + triu(C, 1)';
Epairs = [1 2; 2 3; 3 1];                    % a triangle: three frequencies
Ipairs = [4 5; 5 6; 4 6; 1 4; 2 5; 3 6];

[value, res] = ozmirel.fap(n, k, Epairs, Ipairs, C, 'verbose', 1);
fprintf('relaxation %.6f, certified lower bound %.6f\n', value, res.bound);
disp(round(100 * res.X) / 100);
