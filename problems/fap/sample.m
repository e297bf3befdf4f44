% A small valid call of ozmirel_fap on order n with options o (args): k = 3,
% one equality pair and up to 49 inequality pairs.
C = cos((1:n)' * (1:n)); C = (C + C') / 2;
[I, J] = find(triu(ones(n), 1)); pos = I + n * (J - 1); pos = pos(1:min(end, 50));
args = {n, n + numel(pos), 3, 1, numel(pos) - 1, eye(n), C, pos, o};
