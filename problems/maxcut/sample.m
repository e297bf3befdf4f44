% A small valid call of ozmirel_maxcut on order n with options o (args).
W = abs(cos((1:n)' * (1:n))); W = (W + W') / 2; W(1:n + 1:end) = 0;
args = {eye(n), W, o};
