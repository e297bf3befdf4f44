% A small valid call of ozmirel_thetaplus on order n with options o (args).
E = sort([(1:n)', [2:n, 1]'], 2);
args = {n, n + 1, eye(n) / n, E, o};
