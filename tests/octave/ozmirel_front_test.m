% End-to-end tests of the front door: ozmirel.theta, .thetaplus, .biq, .fap,
% their readers, options and BLAS thread setting.

%!function A = paley(q)
%!  % Paley graph: i ~ j when i - j is a nonzero square mod q (q = 1 mod 4, prime)
%!  sq = false(1, q); sq(mod((1:q - 1).^2, q) + 1) = true;
%!  [I, J] = ndgrid(0:q - 1);
%!  A = sparse(sq(mod(I - J, q) + 1) & I ~= J);
%!endfunction

%!function f = write_file(text)
%!  f = [tempname() '.col'];
%!  fid = fopen(f, 'w'); fprintf(fid, '%s', text); fclose(fid);
%!endfunction

%!function f = write_dimacs(A, header)
%!  [u, v] = find(triu(A, 1));
%!  f = write_file(sprintf('%sp edge %d %d\n%s', header, rows(A), numel(u), ...
%!                         sprintf('e %d %d\n', [v, u]')));
%!endfunction

## Paley graph on 101 vertices: theta = sqrt(101), with no options, from a
## sparse logical adjacency matrix and from a DIMACS file of it.
%!test
%! A = paley(101);
%! assert(islogical(A) && issparse(A));
%! f = write_dimacs(A, sprintf('c Paley graph, q = 101\nc edges written (larger, smaller)\n'));
%! unwind_protect
%!   for G = {A, f}
%!     [value, res] = ozmirel.theta(G{1});
%!     assert(abs(value - sqrt(101)) <= 1e-6 * sqrt(101));
%!     assert(res.bound >= sqrt(101) - 1e-9);
%!     assert(res.n, 101); assert(res.edges, 2525);
%!     s = res.stable;
%!     assert(nnz(A(s, s)), 0);
%!     assert(numel(s) >= 1 && numel(s) <= res.bound);
%!   end
%! unwind_protect_cleanup
%!   delete(f);
%! end_unwind_protect

## Closed forms, and the bound on the right side of each.
%!test
%! cases = {
%!   @ozmirel.theta,     [1 2; 2 3; 3 4; 4 5; 5 1],                 sqrt(5)       % C5
%!   @ozmirel.theta,     [(1:7)', [2:7, 1]'],                       7 * cos(pi/7) / (1 + cos(pi/7))
%!   @ozmirel.theta,     [1 2; 2 3; 3 4; 4 5; 1 5; 1 6; 2 7; 3 8; 4 9; 5 10; 6 8; 8 10; 7 10; 7 9; 6 9], 4
%!   @ozmirel.theta,     ones(4) - eye(4),                          1             % K4
%!   @ozmirel.theta,     sparse(6, 6),                              6             % edgeless
%!   @ozmirel.thetaplus, [1 2; 2 3; 3 4; 4 5; 5 1],                 sqrt(5)
%! };
%! for c = 1:rows(cases)
%!   [value, res] = cases{c, 1}(cases{c, 2});
%!   want = cases{c, 3};
%!   assert(value, want, 1e-5 * want);
%!   assert(res.bound >= want - 1e-9);
%!   assert(res.bound <= want * (1 + 1e-4));
%!   assert(res.exit, 'optimal');
%!   assert(all(isfield(res, {'X', 'S', 'y', 'pobj', 'dobj', 'gap', 'pinf', 'dinf', 'itr', 'time', 'opts', 'stable'})));
%! end

## A stopped solve: the bound still holds on either side's family, and a
## warning (ozmirel:notConverged) says how the solve ended, that the value is
## not certified and that the bound still holds; an optimal solve gives none.
%!test
%! C7 = [(1:7)', [2:7, 1]'];
%! want = 7 * cos(pi/7) / (1 + cos(pi/7));
%! for f = {@ozmirel.theta, @ozmirel.thetaplus}
%!   [value, res] = f{1}(C7, 'mxitr', 3);
%!   assert(res.exit, 'exceed max iteration');
%!   assert(res.bound >= want - 1e-9);
%! end
%! calls = {
%!   @() ozmirel.theta(C7, 'mxitr', 3),                           'exceed max iteration', 'theta\(G\), even above res.bound', 'valid upper bound on theta\(G\)'
%!   @() ozmirel.thetaplus(C7, 'mxitr', 3, 'complement', 1),      'exceed max iteration', 'theta-plus\(complement of G\)',   'valid upper bound'
%!   @() ozmirel.theta(C7, 'max_time', 0),                        'time limit',           'not certified',                     'valid upper bound'
%!   @() ozmirel.biq([-1 4; 0 -1], 'mxitr', 2),                   'exceed max iteration', 'even below res.bound',              'valid lower bound on the relaxation''s optimum'
%!   @() ozmirel.fap(6, 3, [1 2; 2 3; 4 6], [5 1; 3 6], magic(6), 'mxitr', 2), 'exceed max iteration', 'even below res.bound', 'valid lower bound'
%! };
%! for k = 1:rows(calls)
%!   lastwarn('');
%!   [value, res] = calls{k, 1}();
%!   [msg, id] = lastwarn();
%!   assert(id, 'ozmirel:notConverged');
%!   assert(res.exit, calls{k, 2});
%!   want = sprintf('with exit "%s" after %d iterations .*value = %.8g is the last iterate''s objective, not certified', ...
%!                  res.exit, res.itr, value);
%!   for w = {want, calls{k, 3}, sprintf('res.bound = %.8g is still a ', res.bound), calls{k, 4}}
%!     assert(~isempty(regexp(msg, w{1}, 'once')), msg);
%!   end
%! end
%! lastwarn('');
%! [value, res] = ozmirel.theta(C7);
%! assert(res.exit, 'optimal');
%! assert(lastwarn(), '');

## Every form of a graph reads as the same vertex count and edge list.
%!test
%! E = [1 2; 2 3; 3 4; 4 5; 1 5];
%! A = zeros(5); A(sub2ind([5 5], E(:, 1), E(:, 2))) = 1; A = A + A';
%! f = write_file(sprintf('c the 5-cycle\n\np col 5 7\ne 1 2\ne 3 2\nc mid-file comment\ne 3 4\ne 4 5\ne 5 1\ne 1 5\ne 2 1\n'));
%! twice = sprintf('e %d %d\n', [E; E(:, [2 1])]');
%! f2 = write_file(['p edge 5 5' newline twice]);      % each edge twice, m counts it once
%! f3 = write_file(['p edge 5 10' newline twice]);     % m counts the lines
%! forms = {A, sparse(A), logical(A), 3 * A, E, E(:, [2 1]), [E; E(end:-1:1, [2 1])], f, f2, f3};
%! for k = 1:numel(forms)
%!   [n, F] = ozmirel.read_graph(forms{k});
%!   assert(n, 5);
%!   assert(F, sortrows(E));
%! end
%! delete(f); delete(f2); delete(f3);
%! [n, F] = ozmirel.read_graph([0 1; 1 0]);          % 2-by-2, zero diagonal: adjacency
%! assert(n, 2); assert(F, [1 2]);
%! [n, F] = ozmirel.read_graph([1 2; 3 2]);          % otherwise an edge list
%! assert(n, 3); assert(F, [1 2; 2 3]);

## Bad graphs: each message says what and where.
%!test
%! bad = {
%!   [0 1 0; 0 0 1; 0 1 0],          'not symmetric: A\(1,2\) is nonzero but A\(2,1\) is zero'
%!   [0 1 0; 1 1 0; 0 0 0],           'A\(2,2\) = 1: the diagonal must be zero'
%!   [0 NaN; NaN 0],                  'A\(2,1\) = NaN is not finite'
%!   [1 2; 3 3; 2 4],                 'edge list row 2 = \[3 3\] is a loop'
%!   [1 2; 2 0.5],                    'edge list row 2 = \[2 0.5\]: vertex numbers must be whole'
%!   zeros(0, 2),                     'empty edge list'
%!   ones(2, 3),                      'neither an adjacency matrix'
%!   {1},                             'adjacency matrix, a k-by-2 edge list or a file name'
%! };
%! for k = 1:rows(bad)
%!   try
%!     ozmirel.theta(bad{k, 1});
%!     error('no error for case %d', k);
%!   catch err
%!     assert(~isempty(regexp(err.message, ['^ozmirel.theta: .*' bad{k, 2}], 'once')), err.message);
%!   end
%! end

## DIMACS errors name the line.
%!test
%! c5 = sprintf('e %d %d\n', [1 2 3 4 5; 2 3 4 5 1]);
%! p10 = sprintf('e %d %d\n', [1:10; 2:10, 1]);
%! bad = {
%!   sprintf('c cut short\np edge 10 15\n%s', p10),   'line 2: ''p edge 10 15'' announces 15 edges, but the file has 10 edge lines \(10 distinct edges\)'
%!   sprintf('p edge 5 9\n%s', c5),                   'line 1: ''p edge 5 9'' announces 9 edges'
%!   sprintf('p edge 5 3\n%s', c5),                   'line 1: ''p edge 5 3'' announces 3 edges'
%!   sprintf('c x\np edge 3 2\ne 1 2\ne 2 4\n'),    'line 4: ''e 2 4'' names a vertex outside 1..3'
%!   sprintf('p edge 3 1\ne 1 1\n'),                 'line 2: ''e 1 1'' is a loop'
%!   sprintf('e 1 2\np edge 3 1\n'),                 'line 1: an edge line before the problem line'
%!   sprintf('c x\ne 1 2\n'),                        'no problem line'
%!   sprintf('p graph 3 1\ne 1 2\n'),                'line 1: ''p graph 3 1'': the problem line reads'
%!   sprintf('p edge 3 1\ne 1 2 7\n'),               'line 2: ''e 1 2 7'': an edge line reads ''e u v'''
%!   sprintf('p edge 3 1\nx 1 2\n'),                 'line 2: ''x 1 2'': a line starts with c, p or e'
%!   sprintf('p edge 3 1\np edge 3 1\n'),            'line 2: a second problem line'
%! };
%! for k = 1:rows(bad)
%!   f = write_file(bad{k, 1});
%!   try
%!     ozmirel.read_dimacs(f);
%!     error('no error for case %d', k);
%!   catch err
%!     assert(~isempty(strfind(err.message, f)), err.message);
%!     assert(~isempty(regexp(err.message, bad{k, 2}, 'once')), err.message);
%!   end
%!   delete(f);
%! end
%!error <cannot open> ozmirel.read_dimacs('/nonexistent/graph.col')

## Files as other editors write them: a UTF-8 byte-order mark at the start,
## CR LF line ends, tabs and indented lines read as plain text; a byte-order
## mark inside a file (two files pasted together) shows readably in the
## message. A large file reads as the edge list it was written from.
%!test
%! bom = char([239 187 191]);
%! E = [1 2; 2 3; 3 4; 4 5; 1 5];
%! c5 = sprintf('e %d %d\n', E');
%! texts = {[bom 'p edge 5 5' newline c5], strrep(['p edge 5 5' newline c5], newline, char([13 10])), ...
%!          sprintf('c x\n  p\tedge 5 5\n\te\t1 2\n  e 2  3 \ne 3 4\n\ne 4 5\ne 5 1')};
%! for k = 1:numel(texts)
%!   f = write_file(texts{k});
%!   [n, F] = ozmirel.read_dimacs(f);
%!   delete(f);
%!   assert(n, 5); assert(F, sortrows(E));
%! end
%! f = write_file([bom sprintf('2 3\r\n1 1 -1\r\n2 2 -1\r\n1 2 2\r\n')]);
%! assert(ozmirel.read_biqmac(f), [-1 2; 2 -1]);
%! delete(f);
%! cases = {@ozmirel.read_dimacs, ['p edge 5 5' newline c5 bom 'c second file' newline], 'line 7: ''\\xEF\\xBB\\xBFc second file'': a line starts with c, p or e'
%!          @ozmirel.read_biqmac, sprintf('2 2\n1 1 -1\n%s2 2 -1\n', bom),  'line 3: ''\\xEF\\xBB\\xBF2 2 -1'''};
%! for k = 1:rows(cases)
%!   f = write_file(cases{k, 2});
%!   try
%!     cases{k, 1}(f);
%!     error('no error for case %d', k);
%!   catch err
%!     assert(~isempty(regexp(err.message, cases{k, 3}, 'once')), err.message);
%!     assert(~isempty(strfind(err.message, 'byte-order mark, U+FEFF')), err.message);
%!     assert(all(err.message >= 32 & err.message <= 126), err.message);
%!   end
%!   delete(f);
%! end
%! rand('seed', 3);
%! A = sprand(400, 400, 0.1) > 0; A = triu(A, 1); [u, v] = find(A);
%! f = write_file(sprintf('p edge 400 %d\r\n%s', numel(u), sprintf('e %d %d\r\n', [v, u]')));
%! [n, F] = ozmirel.read_dimacs(f);
%! delete(f);
%! assert(n, 400); assert(F, sortrows([u, v]));

## BIQ: Q, Q' and (Q + Q')/2 are one problem; the bound and the rounded x
## bracket the brute-force minimum; the cost of x is x'Qx + c'x.
%!test
%! rand('seed', 7);
%! k = 10;
%! Q = round(200 * rand(k) - 100) .* (rand(k) < 0.6);
%! c = round(100 * rand(k, 1) - 50);
%! xs = dec2bin(0:2^k - 1) - '0';
%! fmin = min(sum((xs * Q) .* xs, 2) + xs * c);
%! [v1, r1] = ozmirel.biq(Q, c);
%! [v2, r2] = ozmirel.biq(Q', c);
%! [v3, r3] = ozmirel.biq((Q + Q') / 2, c);
%! assert(v1 == v2 && v2 == v3);
%! assert(r1.bound == r2.bound && r2.bound == r3.bound);
%! assert(r1.bound <= fmin + 1e-9);
%! assert(v1, fmin, 1e-4 * abs(fmin));            % the relaxation is tight here
%! assert(all(r1.x == 0 | r1.x == 1) && numel(r1.x) == k);
%! assert(r1.xval, r1.x' * Q * r1.x + c' * r1.x, 1e-9 * abs(fmin));
%! assert(r1.xval >= fmin - 1e-9);

## BIQ of the issue's upper-triangular matrix: x'Qx, not twice it.
%!test
%! [value, res] = ozmirel.biq([0 -4 0; 0 0 0; 0 0 0]);
%! assert(value, -4, 1e-4);
%! assert(res.bound <= -4 + 1e-9);
%! assert(res.xval, -4);
%! [value, res] = ozmirel.biq([1 0; 0 1], [-3; 2]);   % min x1 - 3 x1 + x2 + 2 x2 = -2
%! assert(value, -2, 1e-4);
%! assert(res.x, [1; 0]);

## A BiqMac file gives the problem of its matrix; its errors name the line.
%!test
%! f = write_file(sprintf('3 4\n1 1 -2\n1 2 3\n3 2 -1\n3 3 1\n'));
%! Q = ozmirel.read_biqmac(f);
%! assert(Q, [-2 3 0; 3 0 -1; 0 -1 1]);
%! assert(ozmirel.biq(f), ozmirel.biq(Q));
%! delete(f);
%! bad = {
%!   sprintf('3 2\n1 1 1\n'),             'line 1: it announces 2 entries, the file has 1'
%!   sprintf('3 1\n1 4 1\n'),             'line 2: ''1 4 1'' names an index outside 1..3'
%!   sprintf('3 2\n1 2 1\n2 1 5\n'),      'line 3: position \(2,1\) is given again with another value \(first on line 2\)'
%!   sprintf('3\n'),                      'line 1: ''3'': the first line reads ''n m'''
%!   sprintf('2 1\n1 2\n'),               'line 2: ''1 2'': an entry line reads ''i j w'''
%! };
%! for k = 1:rows(bad)
%!   f = write_file(bad{k, 1});
%!   try
%!     ozmirel.read_biqmac(f);
%!     error('no error for case %d', k);
%!   catch err
%!     assert(~isempty(regexp(err.message, bad{k, 2}, 'once')), err.message);
%!   end
%!   delete(f);
%! end

## FAP: the pairs in either order give exactly the plug-in's answer on the
## linear indices; a triangle that needs three classes has value 0.
%!test
%! rand('seed', 2);
%! n = 6; k = 3;
%! C = rand(n); C = C + C';
%! Ep = [1 2; 2 3; 4 6];
%! Ip = [5 1; 3 6; 4 5];
%! [value, res] = ozmirel.fap(n, k, Ep, Ip, C);
%! [value2, res2] = ozmirel.fap(n, k, Ep(:, [2 1]), Ip(:, [2 1]), C);
%! o = ozmirel.options('fap');
%! p = [1 + n * 1; 2 + n * 2; 4 + n * 5; 1 + n * 4; 3 + n * 5; 4 + n * 4];
%! [X, S, y, info] = ozmirel_fap(n, n + 6, k, 3, 3, eye(n), C, p, o);
%! assert(isequal(res.X, X) && isequal(res2.X, X) && isequal(res.y, y));
%! assert(value, info.pobj);
%! assert(res.bound <= value + 1e-6 * (1 + abs(value)));
%! [value, res] = ozmirel.fap(3, 3, [1 2; 2 3; 1 3], [], -ones(3));
%! assert(abs(value) < 1e-5);
%! assert(res.bound <= 1e-9 && res.bound > -1e-4);
%!error <the pair \(1,2\) is listed twice \(Epairs row 1 and Ipairs row 1\)> ozmirel.fap(3, 3, [1 2], [2 1], eye(3))
%!error <Epairs row 1 = \[2 2\] pairs a vertex with itself> ozmirel.fap(3, 3, [2 2], [], eye(3))
%!error <Ipairs row 1 = \[1 4\] names a vertex outside 1..3> ozmirel.fap(3, 3, [], [1 4], eye(3))
%!error <k must be a whole number of at least 2> ozmirel.fap(3, 1, [1 2], [], eye(3))

## Options: a struct and name/value pairs mean the same; unknown names are
## errors that list the valid ones and suggest the nearest.
%!test
%! E = [1 2; 2 3; 3 4; 4 5; 5 1];
%! [v1, r1] = ozmirel.theta(E, struct('ftol', 1e-8, 'mxitr', 3000));
%! [v2, r2] = ozmirel.theta(E, 'ftol', 1e-8, 'mxitr', 3000);
%! [v3, r3] = ozmirel.theta(E, struct('ftol', 1e-3), 'ftol', 1e-8, 'mxitr', 3000);
%! assert(v1 == v2 && v2 == v3);
%! assert(r1.opts.ftol, 1e-8); assert(r1.opts.mxitr, 3000);
%! o = ozmirel.options('theta', 1e-8);
%! assert(rmfield(r1.opts, {'verbose', 'threads', 'history', 'n', 'complement', 'mxitr'}), rmfield(o, 'mxitr'));
%! assert(abs(v1 - sqrt(5)) < 1e-7);
%! valid = [fieldnames(ozmirel.options('theta')); {'verbose'; 'threads'; 'history'}];
%! try
%!   ozmirel.theta(E, struct('tol', 1e-7, 'maxit', 5000));
%!   error('no error');
%! catch err
%!   assert(~isempty(regexp(err.message, 'unknown option ''(tol|maxit)''', 'once')), err.message);
%!   for k = 1:numel(valid)
%!     assert(~isempty(strfind(err.message, valid{k})), err.message);
%!   end
%! end
%! for f = {@() ozmirel.biq(eye(2), [], 'Mu', 1), @() ozmirel.fap(3, 3, [1 2], [], eye(3), 'maxit', 1)}
%!   try
%!     f{1}();
%!     error('no error');
%!   catch err
%!     assert(~isempty(regexp(err.message, 'did you mean ''(mu|mxitr)''', 'once')), err.message);
%!   end
%! end
## Messages name the front-door function and the option (also for the ranges
## the plug-in checks), and say what is wrong with c; bound is accepted as 1.
%!error <^ozmirel.theta: option 'mu' must be a finite number greater than 0 \(it is -1\)> ozmirel.theta([1 2], 'mu', -1)
%!error <^ozmirel.fap: options 'mu_min' and 'mu_max' must satisfy mu_min <= mu_max> ozmirel.fap(3, 3, [1 2], [], eye(3), 'mu_min', 10, 'mu_max', 1)
%!error <^ozmirel.thetaplus: option 'accel' = 1 needs rho = 1> ozmirel.thetaplus([1 2], 'rho', 1.5)
%!error <^ozmirel.theta: option 'bound' must be 1 \(it is 0\)> ozmirel.theta([1 2], 'bound', 0)
%!error <^ozmirel.biq: c must be a real vector of 3 entries, one per variable \(it is a 1-by-2 logical\)> ozmirel.biq(ones(3), logical([1 0]))
%!error <^ozmirel.biq: c must be a real vector of 2 entries, one per variable \(it is a 1-by-1 cell\)> ozmirel.biq(eye(2), {1})
%!test
%! assert(ozmirel.biq([1 0; 0 1], logical([0 1])), ozmirel.biq([1 0; 0 1], [0 1]));
%! [v, res] = ozmirel.theta([1 2; 2 3], 'bound', 1);
%! assert(v, 2, 1e-6); assert(res.bound >= 2 - 1e-9);
%! try
%!   ozmirel.theta([1 2], 'mu', -1);
%!   error('no error');
%! catch err
%!   assert(err.identifier, 'ozmirel:options');
%! end
%!error <ozmirel.theta: option 'ftol' must be a positive finite number \(it is -1\)> ozmirel.theta([1 2], 'ftol', -1)
%!error <ozmirel.biq: option 'ftol' must be a positive finite number> ozmirel.biq(eye(2), struct('ftol', 0))

## ftol in a struct scales what it scales as a pair (bound_tol: ftol for theta,
## 5 ftol for BIQ): the same options and the same iterations; a bound_tol the
## caller set, in the struct or as a pair, stays.
%!test
%! G = [1 2; 2 3; 3 4; 4 5; 1 5; 1 6; 2 7; 3 8; 4 9; 5 10; 6 8; 8 10; 7 10; 7 9; 6 9];
%! rand('seed', 5); Q = round(100 * rand(12) - 50);
%! cases = {@ozmirel.theta, G, 'theta', 1e-3; @ozmirel.biq, Q, 'biq', 5e-3};
%! for k = 1:rows(cases)
%!   o = ozmirel.options(cases{k, 3});
%!   o.ftol = 1e-3;
%!   [v1, r1] = cases{k, 1}(cases{k, 2}, o);
%!   [v2, r2] = cases{k, 1}(cases{k, 2}, 'ftol', 1e-3);
%!   assert(r1.opts.bound_tol, cases{k, 4}, 1e-15);
%!   assert(r1.opts, r2.opts);
%!   assert(r1.itr, r2.itr); assert(v1, v2);
%!   [v3, r3] = cases{k, 1}(cases{k, 2}, o, 'bound_tol', o.bound_tol);
%!   assert(r3.opts.bound_tol, o.bound_tol);
%!   o.bound_tol = 2e-5;
%!   [v4, r4] = cases{k, 1}(cases{k, 2}, o);
%!   assert(r4.opts.bound_tol, 2e-5);
%! end
%!error <unknown option 'tol' \(did you mean 'ftol'\?\)\. Valid options: record, > ozmirel.theta([1 2], 'tol', 1e-7)
%!error <a value is missing> ozmirel.theta([1 2], 'ftol')
%!error <option 'ftol' must be a real scalar> ozmirel.theta([1 2], 'ftol', [1 2])
%!error <option 'verbose' must be 0, 1 or 2> ozmirel.theta([1 2], 'verbose', 3)
%!error <option 'threads' must be a whole number from 0> ozmirel.theta([1 2], 'threads', -1)

## verbose: a labelled summary line; 2 adds the plug-in's iteration lines.
## history: the errors of every iteration, the start point included.
%!test
%! E = [1 2; 2 3; 3 4; 4 5; 5 1];
%! out = evalc('[v, res] = ozmirel.theta(E, ''verbose'', 1);');
%! assert(~isempty(regexp(out, '^ozmirel.theta: n = 5, 5 edges: 2.236\d* \(bound 2.236\d*, stable set 2\); optimal, \d+ iterations', 'once')), out);
%! assert(numel(regexp(out, '\n')), 1);
%! out = evalc('ozmirel.theta(E, ''verbose'', 2);');
%! assert(numel(regexp(out, '\n')) > res.itr);
%! assert(isempty(evalc('ozmirel.theta(E);')));
%! out = evalc('[v, res] = ozmirel.theta(E, ''verbose'', 1, ''history'', 1, ''progress'', 1e-6);');
%! lines = regexp(out, '[^\n]+', 'match');
%! assert(numel(lines) >= 2, out);
%! assert(all(strncmp(lines(1:end - 1), 'progress: ', 10)), out);   % no iteration lines
%! assert(strncmp(lines{end}, 'ozmirel.theta: n = 5', 20), out);
%! assert(numel(res.history.itr), res.itr + 1);
%! [v, res] = ozmirel.theta(E, 'history', 1);
%! h = res.history;
%! assert(h.itr', 0:res.itr);
%! assert(h.gap(end), res.gap, 1e-2 * res.gap);
%! assert(max([h.gap(end), h.pinf(end), h.dinf(end)]) <= res.opts.ftol * 1.01);

## threads: set for the call, the previous setting back afterwards, also
## when the call fails; 0 picks one thread for a small graph.
%!test
%! [before, lib] = ozmirel_blas_threads();
%! if isempty(lib)
%!   return;    % a BLAS without a thread setting: nothing to observe
%! end
%! unwind_protect
%!   ozmirel_blas_threads(3);
%!   [v, res] = ozmirel.theta([1 2; 2 3; 3 1], 'threads', 2);
%!   assert(res.threads, 2);
%!   assert(ozmirel_blas_threads(), 3);
%!   [v, res] = ozmirel.theta([1 2; 2 3; 3 1]);
%!   assert(res.threads, 1);
%!   assert(ozmirel_blas_threads(), 3);
%!   c = ozmirel.blas_threads('crossover');       % from there on: at most the current setting
%!   [v, res] = ozmirel.theta([(1:c - 1)', (2:c)'], 'mxitr', 2);
%!   assert(res.threads >= 1 && res.threads <= 3);
%!   assert(ozmirel_blas_threads(), 3);
%!   try
%!     ozmirel.theta([1 2; 2 3; 3 1], 'threads', 2, 'mxitr', 1e20);   % the plug-in refuses mxitr
%!     error('no error');
%!   catch err
%!     assert(~isempty(strfind(err.message, 'mxitr')), err.message);
%!   end
%!   assert(ozmirel_blas_threads(), 3);
%! unwind_protect_cleanup
%!   ozmirel_blas_threads(max(before, 1));
%! end_unwind_protect
%!error <The number of threads must be a whole number from 1 to 4096> ozmirel_blas_threads(0)

## max_time bounds the whole call. Decided by options, not by the clock: a
## limit of 0 leaves the rounding its first steps only (BIQ and max-cut: the
## threshold candidate, res.rounding.short 1; theta: still a stable set, of
## the first greedy pass), a limit far beyond the solve changes nothing
## (the same iterations, value and rounding as without one).
%!test
%! warning('off', 'ozmirel:notConverged', 'local');
%! rand('state', 3); Q = round(20 * rand(12) - 10);
%! W = [1 2 1; 2 3 2; 3 4 1; 4 5 3; 5 1 1; 1 3 2; 2 5 1];
%! P = [1 2; 2 3; 3 4; 4 5; 1 5; 1 6; 2 7; 3 8; 4 9; 5 10; 6 8; 8 10; 7 10; 7 9; 6 9];
%! [~, rb] = ozmirel.biq(Q, 'max_time', 0);
%! [~, rm] = ozmirel.maxcut(W, 'max_time', 0);
%! [~, rt] = ozmirel.theta(P, 'max_time', 0);
%! assert({rb.exit, rm.exit, rt.exit}, {'time limit', 'time limit', 'time limit'});
%! assert([rb.rounding.short, rm.rounding.short], [1 1]);
%! assert([rb.rounding.candidates, rm.rounding.candidates, rb.rounding.tabu, rm.rounding.tabu], [1 1 0 0]);
%! A = sparse(P(:, 1), P(:, 2), 1, 10, 10);
%! assert(! isempty(rt.stable) && nnz(A(rt.stable, rt.stable)) == 0);
%! calls = {@() ozmirel.biq(Q), @() ozmirel.maxcut(W), @() ozmirel.theta(P)};
%! for c = 1:numel(calls)
%!   [v0, r0] = calls{c}();
%!   f = func2str(calls{c}); g = str2func([f(1:end - 1), ', ''max_time'', 1e6)']);
%!   [v1, r1] = g();
%!   assert({r1.exit, r1.itr, v1, r1.bound}, {r0.exit, r0.itr, v0, r0.bound}, f);
%!   if isfield(r0, 'rounding')
%!     assert(r1.rounding.short, 0);
%!     assert(r1.rounding.candidates, r0.rounding.candidates);
%!   end
%!   if isfield(r0, 'stable'), assert(r1.stable, r0.stable); end
%! end
