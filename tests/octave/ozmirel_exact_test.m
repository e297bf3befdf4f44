% Tests of the exact searches ozmirel.biq_exact and ozmirel.maxcut_exact:
% their answers against brute force on small random instances of both
% families and every sign pattern, the bound never on the wrong side, the
% limits, and a bound made wrong on purpose changing the answers.

%!shared quick
%! % small enough that the tree, the cuts and the warm starts all come into play
%! % one thread: the order in which nodes are solved, and so what a test sees,
%! % must not depend on how many cores the load leaves free
%! quick = struct('leaf_size', 3, 'cut_rounds', 6, 'node_cut_rounds', 2, 'node_itr', 100, ...
%!                'node_max_itr', 1500, 'threads', 1);

%!function rows_used = sample(rows_all, every)
%!  % under the sanitizers the interpreter is slow: every so many cases only
%!  rows_used = rows_all;
%!  if ~isempty(getenv('OZMIREL_SANITIZED'))
%!    rows_used = rows_all(1:every:end);
%!  end
%!endfunction

%!function [v, x] = brute_biq(Q, c)
%!  k = rows(Q);
%!  T = zeros(k, 2^k);
%!  for i = 1:k, T(i, :) = bitget(0:2^k - 1, i); end
%!  vals = sum(T .* (Q * T), 1) + c(:)' * T;
%!  [v, j] = min(vals); x = T(:, j);
%!endfunction

%!function v = brute_cut(W)
%!  n = rows(W);
%!  T = zeros(n, 2^(n - 1));
%!  for i = 1:n - 1, T(i, :) = 2 * bitget(0:2^(n - 1) - 1, i) - 1; end
%!  T(n, :) = 1;
%!  v = max((sum(W(:)) - sum(T .* (W * T), 1)) / 4);
%!endfunction

%!function [Q, c] = random_biq(seed, k, kind)
%!  rand('state', seed); randn('state', seed);
%!  switch kind
%!    case 'int'                        % whole numbers of both signs
%!      Q = round(20 * (rand(k) - 0.5)); c = round(20 * (rand(k, 1) - 0.5));
%!    case 'real'                       % real numbers, an unsymmetric Q
%!      Q = randn(k); c = randn(k, 1);
%!    case 'pos'                        % Q >= 0 off the diagonal, negative linear costs
%!      Q = round(10 * rand(k)); Q = Q - diag(diag(Q)); c = -round(10 * rand(k, 1)) - 5;
%!    case 'neg'                        % Q <= 0: minimum with many ones
%!      Q = -round(10 * rand(k)); c = round(30 * rand(k, 1));
%!    case 'half'                       % half-integers off the diagonal: x'Qx still integral
%!      Q = round(20 * (rand(k) - 0.5)) / 2; Q = Q + Q'; c = round(10 * (rand(k, 1) - 0.5));
%!  end
%!endfunction

%!function W = random_graph(seed, n, kind)
%!  rand('state', seed);
%!  U = triu(rand(n) < 0.5, 1);
%!  switch kind
%!    case 'unit',  w = 1;
%!    case 'pm1',   w = 2 * (rand(n) < 0.5) - 1;           % +-1 weights
%!    case 'int',   w = round(20 * (rand(n) - 0.3));
%!    case 'real',  w = randn(n);
%!  end
%!  W = U .* w; W = W + W';
%!endfunction

## BIQ: the value equals brute force, x attains it, the bound is the value,
## on a table of random instances of every kind up to k = 14.
%!test
%! cases = {1, 6, 'int'; 2, 9, 'int'; 3, 12, 'int'; 4, 14, 'int'; 5, 7, 'real'; 6, 10, 'real'; ...
%!          7, 13, 'real'; 8, 11, 'pos'; 9, 14, 'pos'; 10, 10, 'neg'; 11, 13, 'neg'; 12, 12, 'half'; ...
%!          13, 1, 'int'; 14, 2, 'real'};
%! for t = sample(1:rows(cases), 3)
%!   [Q, c] = random_biq(cases{t, :});
%!   bf = brute_biq(Q, c);
%!   [v, res] = ozmirel.biq_exact(Q, c, quick);
%!   tol = 1e-12 * (1 + abs(bf));
%!   assert(res.exit, 'optimal');
%!   assert(abs(v - bf) <= tol, 'case %d: %.15g, brute force %.15g', t, v, bf);
%!   assert(all(res.x == 0 | res.x == 1) && numel(res.x) == rows(Q));
%!   assert(abs(res.x' * Q * res.x + c' * res.x - v) <= tol);
%!   assert(res.bound, v);
%!   assert(res.gap, 0);
%!   assert(res.root_bound <= bf + tol && res.root_bound_basic <= bf + tol);
%!   assert(res.integral, any(strcmp(cases{t, 3}, {'int', 'pos', 'neg', 'half'})));
%!   assert(res.nodes >= 1 && res.tree.history(end, 2) == res.nodes);
%! end

## Many more small ones, BIQ and max-cut of every kind, k from 2 to 12, with
## and without cuts: the value equals brute force and the bound is the value.
%!test
%! kinds = {'int', 'real', 'pos', 'neg', 'half'};
%! gkinds = {'unit', 'pm1', 'int', 'real'};
%! for t = sample(1:120, 17)
%!   k = 2 + mod(7 * t, 11);
%!   o = setfield(quick, 'cuts', mod(t, 2));
%!   if t <= 80
%!     [Q, c] = random_biq(1000 + t, k, kinds{1 + mod(t, 5)});
%!     bf = brute_biq(Q, c);
%!     [v, res] = ozmirel.biq_exact(Q, c, o);
%!   else
%!     W = random_graph(1000 + t, k, gkinds{1 + mod(t, 4)});
%!     bf = brute_cut(W);
%!     [v, res] = ozmirel.maxcut_exact(W, o);
%!   end
%!   assert(abs(v - bf) <= 1e-12 * (1 + abs(bf)), 'instance %d: %.15g, brute force %.15g', t, v, bf);
%!   assert(res.bound, v);
%! end

## The larger small ones, k from 15 to 20, BIQ of every kind and max-cut of
## every weight kind (a graph of k + 1 vertices has k free ones): the value
## equals brute force (in blocks of assignments, to keep memory small).
%!function v = brute_blocks(Q, c)
%!  k = rows(Q);
%!  v = Inf;
%!  block = 2^min(k, 14);
%!  for first = 0:block:2^k - 1
%!    T = zeros(k, block);
%!    codes = first:first + block - 1;
%!    for i = 1:k, T(i, :) = bitget(codes, i); end
%!    v = min(v, min(sum(T .* (Q * T), 1) + c(:)' * T));
%!  end
%!endfunction
%!function v = brute_cut_blocks(W)
%!  n = rows(W);
%!  v = -Inf;
%!  block = 2^min(n - 1, 14);
%!  for first = 0:block:2^(n - 1) - 1
%!    T = ones(n, block);
%!    codes = first:first + block - 1;
%!    for i = 1:n - 1, T(i, :) = 2 * bitget(codes, i) - 1; end
%!    v = max(v, max((sum(W(:)) - sum(T .* (W * T), 1)) / 4));
%!  end
%!endfunction
%!test
%! cases = {201, 15, 'int'; 202, 16, 'real'; 203, 17, 'pos'; 204, 18, 'neg'; 205, 19, 'half'; ...
%!          206, 20, 'int'; 207, 20, 'real'; 208, 15, 'unit'; 209, 17, 'pm1'; 210, 19, 'int'; ...
%!          211, 20, 'real'; 212, 20, 'unit'};
%! o = setfield(quick, 'leaf_size', 8);
%! for t = sample(1:rows(cases), 12)   % under the sanitizers the k = 15 one only
%!   [seed, k, kind] = cases{t, :};
%!   if any(strcmp(kind, {'unit', 'pm1'})) || t >= 10
%!     W = random_graph(seed, k + 1, kind);
%!     bf = brute_cut_blocks(W);
%!     [v, res] = ozmirel.maxcut_exact(W, o);
%!   else
%!     [Q, c] = random_biq(seed, k, kind);
%!     bf = brute_blocks(Q, c);
%!     [v, res] = ozmirel.biq_exact(Q, c, o);
%!   end
%!   assert(res.exit, 'optimal');
%!   assert(abs(v - bf) <= 1e-9 * (1 + abs(bf)), 'case %d: %.15g, brute force %.15g', t, v, bf);
%!   assert(res.bound, v);
%! end

## The cuts raise the root bound and never pass the minimum; without them
## the same answer. k = 12, whole numbers.
%!test
%! [Q, c] = random_biq(21, 12, 'int');
%! bf = brute_biq(Q, c);
%! [v1, r1] = ozmirel.biq_exact(Q, c, quick, 'cut_rounds', 40, 'max_nodes', 1);
%! [v0, r0] = ozmirel.biq_exact(Q, c, quick, 'cuts', 0);
%! assert(v0, bf);
%! assert(r0.root_bound, r0.root_bound_basic);
%! assert(r1.root_bound > r1.root_bound_basic && r1.root_bound <= bf);
%! assert(r1.tree.cuts > 0 && r0.tree.cuts == 0);

## Max-cut: the value equals brute force over all cuts, the cut attains it,
## on random graphs with unit, +-1, whole and real weights, from a matrix, an
## edge list and a file.
%!test
%! cases = {31, 8, 'unit'; 32, 12, 'unit'; 33, 10, 'pm1'; 34, 13, 'pm1'; 35, 11, 'int'; ...
%!          36, 9, 'real'; 37, 12, 'real'};
%! for t = sample(1:rows(cases), 2)
%!   W = random_graph(cases{t, :});
%!   bf = brute_cut(W);
%!   [v, res] = ozmirel.maxcut_exact(W, quick);
%!   tol = 1e-12 * (1 + abs(bf));
%!   assert(res.exit, 'optimal');
%!   assert(abs(v - bf) <= tol, 'case %d: %.15g, brute force %.15g', t, v, bf);
%!   assert(all(abs(res.cut) == 1) && res.cut(end) == 1);
%!   assert(abs((sum(W(:)) - res.cut' * W * res.cut) / 4 - v) <= tol);
%!   assert(res.cutval, v, tol);
%!   assert(res.bound, v);
%!   assert(res.root_bound >= bf - tol);
%! end
%! W = random_graph(38, 10, 'int');
%! [u, w] = find(triu(W));
%! E = [u, w, W(sub2ind(size(W), u, w))];
%! f = [tempname() '.txt'];
%! fid = fopen(f, 'w'); fprintf(fid, '%d %d\n', rows(W), rows(E)); fprintf(fid, '%d %d %d\n', E'); fclose(fid);
%! unwind_protect
%!   v1 = ozmirel.maxcut_exact(W, quick);
%!   v2 = ozmirel.maxcut_exact(E, quick);
%!   v3 = ozmirel.maxcut_exact(f, quick);
%!   assert([v1, v2, v3], brute_cut(W) * [1 1 1]);
%! unwind_protect_cleanup
%!   delete(f);
%! end_unwind_protect
%! assert(ozmirel.maxcut_exact([1 2; 2 3; 3 4; 4 5; 5 1], quick), 4);

## A node limit ends the search with the best value, a global bound on the
## right side of the minimum and the exit that says so.
%!test
%! [Q, c] = random_biq(41, 16, 'int');
%! bf = brute_biq(Q, c);
%! [v, res] = ozmirel.biq_exact(Q, c, 'leaf_size', 0, 'cuts', 0, 'max_nodes', 3, 'roundings', 0, 'threads', 1);
%! assert(res.exit, 'node limit');
%! assert(res.nodes, 3);
%! assert(res.bound <= bf && bf <= v);
%! assert(res.gap, v - res.bound);
%! assert(res.tree.open > 0);
%! assert(abs(res.x' * Q * res.x + c' * res.x - v) < 1e-12 * (1 + abs(v)));

## gap_abs: the search may stop early, but the bound stays below the minimum
## and within gap_abs of the value.
%!test
%! [Q, c] = random_biq(42, 12, 'real');
%! bf = brute_biq(Q, c);
%! [v, res] = ozmirel.biq_exact(Q, c, quick, 'gap_abs', 0.5);
%! assert(res.exit, 'optimal');
%! assert(res.bound <= bf + 1e-12 && v >= bf - 1e-12 && v - res.bound <= 0.5 + 1e-12);

## Only a certified bound prunes: with every bound moved up on purpose the
## answers go wrong (the comparison decides the answer), moved down they stay
## right (the search only takes longer).
%!test
%! wrong = 0;
%! for seed = 51:56
%!   [Q, c] = random_biq(seed, 10, 'int');
%!   bf = brute_biq(Q, c);
%!   o = struct('leaf_size', 2, 'cuts', 0, 'roundings', 0, 'threads', 1);   % one search order
%!   shift = 0.2 * abs(bf) + 1;
%!   [v, res] = ozmirel.biq_exact(Q, c, o, 'test_bound_shift', shift);
%!   wrong += abs(v - bf) > 0.5;
%!   [v, res] = ozmirel.biq_exact(Q, c, o, 'test_bound_shift', -shift);
%!   assert(v, bf);
%!   [v0, res0] = ozmirel.biq_exact(Q, c, o);
%!   assert(v0, bf);
%!   assert(res.nodes >= res0.nodes);
%! end
%! assert(wrong > 0);

## The progress lines and the summary at verbose.
%!test
%! [Q, c] = random_biq(61, 10, 'int');
%! out = evalc('ozmirel.biq_exact(Q, c, quick, ''verbose'', 1);');
%! assert(~isempty(strfind(out, 'nodes')) && ~isempty(strfind(out, 'open')) && ...
%!        ~isempty(strfind(out, 'best')) && ~isempty(strfind(out, 'gap')));
%! assert(~isempty(regexp(out, 'optimal, value -?\d+', 'once')));
%! out = evalc('ozmirel.biq_exact(Q, c, quick);');
%! assert(isempty(out));

## ozmirel_biq_batch: the same solves as ozmirel_biq, iterate for iterate,
## on one thread or several, warm starts included; an error names the job.
%!test
%! o = ozmirel.options('biq', 1e-6); o.bound = 1; o.report_mu = 1;
%! jobs = struct('X0', {}, 'C', {}, 'opts', {});
%! for j = sample(1:5, 3)
%!   [Q, c] = random_biq(70 + j, 20 + 3 * j, 'int');
%!   Qs = (Q + Q') / 2;
%!   jobs(end + 1) = struct('X0', eye(rows(Q) + 1), 'C', [Qs, c / 2; c' / 2, 0], 'opts', o);
%! end
%! [X, S, y, Z, info] = ozmirel_biq(jobs(2).X0, jobs(2).C, o);
%! w = o; w.y0 = y; w.S0 = S; w.Z0 = Z; w.mu = info.mu; w.mxitr = 50;
%! jobs(end + 1) = struct('X0', X, 'C', jobs(2).C + 0.5 * eye(rows(X)), 'opts', w);
%! for th = [1 3]
%!   out = ozmirel_biq_batch(jobs, th);
%!   assert(size(out), [numel(jobs) 1]);
%!   for j = 1:numel(jobs)
%!     [X, S, y, Z, info] = ozmirel_biq(jobs(j).X0, jobs(j).C, jobs(j).opts);
%!     assert(isequal(out(j).X, X) && isequal(out(j).S, S) && isequal(out(j).y, y) && isequal(out(j).Z, Z));
%!     assert(isequal(out(j).info, info));
%!   end
%! end
%! bad = jobs(1:2); bad(2).C = eye(3);
%! try
%!   ozmirel_biq_batch(bad, 2);
%!   assert(false);
%! catch err
%!   assert(~isempty(strfind(err.message, 'C must be a')));
%! end

## Nodes solved together in threads: the same proven optimum as one at a time.
%!test
%! if isempty(getenv('OZMIREL_SANITIZED'))
%!   [Q, c] = random_biq(81, 30, 'int');
%!   o = struct('cut_rounds', 20, 'node_cut_rounds', 3, 'leaf_size', 6);
%! else                                   % slow under the sanitizers: a smaller one
%!   [Q, c] = random_biq(81, 25, 'int');
%!   o = struct('cut_rounds', 4, 'node_cut_rounds', 1, 'leaf_size', 6, 'cuts', 1);
%! end
%! [v1, r1] = ozmirel.biq_exact(Q, c, o, 'threads', 1);
%! [v3, r3] = ozmirel.biq_exact(Q, c, o, 'threads', 3);
%! assert(r1.exit, 'optimal'); assert(r3.exit, 'optimal');
%! assert(v3, v1);
%! assert(r3.bound, v1);
%! assert(r1.tree.threads, 1); assert(r3.tree.threads, 3);

%!error <unknown option 'max_node'> ozmirel.biq_exact(eye(3), [], 'max_node', 3)
%!error <option 'leaf_size' has an invalid value> ozmirel.biq_exact(eye(3), [], 'leaf_size', -1)
%!error <c must be a real vector of 3 entries> ozmirel.biq_exact(eye(3), [1 2])
%!error <Q must be a non-empty real square matrix> ozmirel.biq_exact(ones(2, 3))
%!error <edge 2 repeats edge> ozmirel.maxcut_exact([1 2; 2 1])
%!error <a cut has no loops> ozmirel.maxcut_exact([1 1])
