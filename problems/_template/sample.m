% A small valid call of ozmirel_tmpl on order n with options o (args).
C = cos((1:n)' * (1:n)); C = (C + C') / 2;
args = {eye(n), C, o};
