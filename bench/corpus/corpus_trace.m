function t = corpus_trace(family, name, label)
%CORPUS_TRACE  Per-iteration trace of one corpus solve, read from the plug-in's
%   iteration lines (record 1): t.itr, t.mu, t.errmax, t.nstag (before this
%   iteration's update), t.best; t.info the result struct.
%   t.longest_stall: the longest run of iterations without a new best errmax
%   (what the stagnation counts must exceed for "stagnated" to mean no progress).
  inst = corpus_make(family, name);
  o = corpus_opts(family, label);
  o.record = 1;
  txt = evalc('r = corpus_solve(inst, o);');
  lines = strsplit(txt, "\n");
  v = [];
  for i = 1:numel(lines)
    s = strrep(strrep(lines{i}, '(', ' '), ')', ' ');
    s = strrep(s, ',', ' ');
    x = sscanf(s, '%f')';
    if numel(x) >= 12, v(end + 1, :) = x(1:12); end
  end
  t.itr = v(:, 1); t.mu = v(:, 2); t.best = v(:, 10); t.errmax = v(:, 11); t.nstag = v(:, 12);
  t.info = r.info;
  % nstag after the update of each iteration is the next line's nstag
  run = [t.nstag(2:end); 0];
  t.longest_stall = max([0; run]);
  t.mu_moves = nnz(diff(t.mu));
end
