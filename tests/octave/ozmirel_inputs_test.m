% The same input forms, rules and messages in every family, and the same
% problem solved by the front door and the solver program from the same
% file: a matrix, an edge list (repeats merged) and the graph files of
% either kind (DIMACS or G-set) give one problem; a fault gets the same
% words and the line in both doors; a FAP without a strictly feasible X is
% reduced alike by both; a FAP solve rounds a colouring.

%!function f = write_text(text)
%!  f = tempname();
%!  fid = fopen(f, 'w'); fprintf(fid, '%s', text); fclose(fid);
%!endfunction

% The program on file: status, stderr without "ozmirel_solve: " (each
% line), the result ([] unless status 0).
%!function [status, err, r] = run_program(family, file, varargin)
%!  out = tempname(); errf = tempname();
%!  words = cellfun(@ozmirel_quote, varargin, 'UniformOutput', false);
%!  status = system(sprintf('%s %s %s %s %s 2> %s > /dev/null', ozmirel_quote(ozmirel_program()), family, ...
%!                          ozmirel_quote(file), ozmirel_quote(out), strjoin(words, ' '), ozmirel_quote(errf)));
%!  fid = fopen(errf); err = strtrim(fread(fid, Inf, '*char')'); fclose(fid); delete(errf);
%!  err = regexprep(err, '(^|\n)ozmirel_solve: ', '$1');
%!  r = [];
%!  if status == 0
%!    r = ozmirel.read_solve_result(out); delete(out);
%!  end
%!endfunction

% The message of the error f raises, without its caller's name; and that name.
%!function [msg, caller, id] = refusal(f)
%!  msg = ''; caller = ''; id = '';
%!  try
%!    f();
%!  catch err
%!    id = err.identifier;
%!    t = regexp(err.message, '^([a-z_.]+): (.*)$', 'tokens', 'once');
%!    caller = t{1}; msg = t{2};
%!  end
%!endfunction

%!function f = dimacs_file(n, E)
%!  f = write_text(sprintf('c a graph\np edge %d %d\n%s', n, rows(E), sprintf('e %d %d\n', E')));
%!endfunction

%!function f = gset_file(n, E)
%!  f = write_text(sprintf('%d %d\n%s', n, rows(E), sprintf('%d %d %.17g\n', E')));
%!endfunction

## One graph in every form each graph family takes: the adjacency or weight
## matrix, edge lists with an edge repeated in the other order, a DIMACS
## file and a G-set file, both with a repeated line. Every form is the same
## problem: the same iterates (iteration count) and value, and the program
## on either file solves what the front door solves.
%!test
%! n = 7;
%! E = [1 2; 2 3; 3 4; 4 5; 5 6; 6 7; 1 7; 1 4; 2 6];
%! Erep = [E; 4 1; 2 1];                         % repeats in the other order
%! A = full(sparse(E(:, 1), E(:, 2), 1, n, n)); A = A + A';
%! fd = dimacs_file(n, Erep);
%! fg = gset_file(n, [Erep, ones(rows(Erep), 1)]);
%! unwind_protect
%!   forms = {A, 'matrix'; sparse(A), 'sparse matrix'; Erep, 'edge list'; ...
%!            [Erep, ones(rows(Erep), 1)], 'weighted edge list'; fd, 'DIMACS file'; fg, 'G-set file'};
%!   for family = {'theta', 'thetaplus', 'maxcut'}
%!     fam = family{1};
%!     solver = str2func(['ozmirel.' fam]);
%!     [want, ref] = solver(A);
%!     for k = 1:rows(forms)
%!       G = forms{k, 1};
%!       if ~strcmp(fam, 'maxcut') && columns(G) == 3 && ~ischar(G), continue; end
%!       why = [fam ', ' forms{k, 2}];
%!       [v, res] = solver(G);
%!       assert(res.itr, ref.itr, why);
%!       assert(abs(v - (want)) <= 1e-12 * abs(want), why);
%!       if ischar(G)
%!         [status, err, r] = run_program(fam, G, '--bound', '1');
%!         assert(status, 0, [why ': ' err]);
%!         assert(r.itr, ref.itr, why);
%!         assert(r.exit, ref.exit, why);
%!         assert(abs(r.value - (want)) <= 1e-8 * abs(want), why);
%!         assert(abs(r.value_bound - (res.bound)) <= 1e-8 * abs(want), why);
%!       end
%!     end
%!   end
%!   % biq: the matrix and the BiqMac file (a line repeated) are one problem
%!   Q = [-1 2 0; 2 -3 1; 0 1 2];
%!   fq = write_text(sprintf('3 5\n1 1 -1\n1 2 2\n3 3 2\n2 2 -3\n2 3 1\n2 1 2\n'));
%!   fq_ok = write_text(sprintf('3 6\n1 1 -1\n1 2 2\n3 3 2\n2 2 -3\n2 3 1\n2 1 2\n'));
%!   [want, ref] = ozmirel.biq(Q);
%!   [v, res] = ozmirel.biq(fq_ok);
%!   assert([res.itr, v], [ref.itr, want]);
%!   [status, err, r] = run_program('biq', fq_ok, '--bound', '1');
%!   assert(status, 0, err);
%!   assert([r.itr, r.value], [ref.itr, want], 1e-8 * abs(want));
%!   [msg, caller] = refusal(@() ozmirel.biq(fq));
%!   assert(caller, 'ozmirel.biq');
%!   assert(msg, [fq ', line 1: it announces 5 entries, the file has 6.']);
%!   delete(fq); delete(fq_ok);
%!   % option n: isolated vertices after the largest listed, alike in both families
%!   [~, rt] = ozmirel.theta(E, 'n', 9);
%!   [~, rm] = ozmirel.maxcut(E, 'n', 9);
%!   assert([rt.n, rows(rm.X)], [9 9]);
%! unwind_protect_cleanup
%!   delete(fd); delete(fg);
%! end_unwind_protect

## The same rule and the same words in every family: a table of faulty
## inputs, each refused by every family that takes that form, naming the
## argument or the file and line; a file's verdict is the program's too.
%!test
%! loop_file = gset_file(4, [1 2 1; 2 3 1; 3 3 1]);
%! clash_file = gset_file(4, [1 2 1; 2 3 1; 2 1 3]);
%! heavy_file = gset_file(4, [1 2 1; 2 3 -1]);
%! dim_loop = write_text(sprintf('p edge 4 2\ne 1 2\ne 3 3\n'));
%! biq_clash = write_text(sprintf('2 3\n1 2 1\n2 2 -1\n2 1 4\n'));
%! unwind_protect
%!   cases = {
%!     % family, input, options, the message (after the caller's name)
%!     'theta',  loop_file,  {}, [loop_file ', line 4: ''3 3 1'' is a loop; an edge joins two vertices.']
%!     'thetaplus', loop_file, {}, [loop_file ', line 4: ''3 3 1'' is a loop; an edge joins two vertices.']
%!     'maxcut', loop_file,  {}, [loop_file ', line 4: ''3 3 1'' is a loop; a cut has no loops.']
%!     'theta',  dim_loop,   {}, [dim_loop ', line 3: ''e 3 3'' is a loop; an edge joins two vertices.']
%!     'maxcut', dim_loop,   {}, [dim_loop ', line 3: ''e 3 3'' is a loop; an edge joins two vertices.']
%!     'maxcut', clash_file, {}, [clash_file ', line 4: edge (2,1) is given again with another value (first on line 2).']
%!     'biq',    biq_clash,  {}, [biq_clash ', line 4: position (2,1) is given again with another value (first on line 2).']
%!     'theta',  heavy_file, {}, [heavy_file ', line 3: ''2 3 -1'': the graph''s edges have weight 1 here (a weighted G-set graph is for max-cut).']
%!     'theta',  ones(3) - eye(3), {'n', 4}, 'option n = 4, but the adjacency matrix (3-by-3) has 3 vertices.'
%!     'maxcut', ones(3) - eye(3), {'n', 4}, 'option n = 4, but the weight matrix (3-by-3) has 3 vertices.'
%!   };
%!   for k = 1:rows(cases)
%!     [fam, G, opts, want] = cases{k, :};
%!     [msg, caller] = refusal(@() feval(['ozmirel.' fam], G, opts{:}));
%!     assert(caller, ['ozmirel.' fam], sprintf('case %d', k));
%!     assert(msg, want, sprintf('case %d', k));
%!     if ischar(G)
%!       [status, err] = run_program(fam, G, '--mxitr', '1');
%!       assert(status, 1, sprintf('case %d', k));
%!       assert(err, want, sprintf('case %d', k));
%!     end
%!   end
%!   % an edge above n, and the same edge with two weights, in the lists
%!   assert(refusal(@() ozmirel.theta([1 2; 2 6], 'n', 5)), 'edge list row 2 = [2 6] names a vertex above n = 5 (option n).');
%!   assert(refusal(@() ozmirel.maxcut([1 2; 2 6], 'n', 5)), 'edge 2 = [2 6] names a vertex above n = 5 (option n).');
%!   assert(refusal(@() ozmirel.maxcut([1 2 1; 3 2 1; 2 1 4])), ...
%!          'edges 1 and 3 both give edge {1,2}, with the weights 1 and 4; an edge listed again must have the same weight.');
%! unwind_protect_cleanup
%!   delete(loop_file); delete(clash_file); delete(heavy_file); delete(dim_loop); delete(biq_clash);
%! end_unwind_protect

## A square matrix with a zero diagonal is the weight matrix, never an edge
## list (an edge list names vertices from 1); any other k-by-3 is an edge list.
%!test
%! W = [0 2 1; 2 0 3; 1 3 0];
%! [~, r1] = ozmirel.maxcut(W);
%! assert(r1.W, W);
%! [~, r2] = ozmirel.maxcut([1 2 2; 2 3 3; 3 1 1]);      % the same graph as a list
%! assert(r2.W, W);
%! [~, r3] = ozmirel.maxcut([1 2 2; 2 3 3; 1 3 1]);      % 3-by-3, diagonal 1, 3, 1
%! assert(r3.W, W);
%! assert(strncmp(refusal(@() ozmirel.maxcut([0 1 1; 2 0 1; 1 1 0])), 'G is square with a zero diagonal', 32));

% One line per row of A; nothing for none.
%!function t = put_rows(format, A)
%!  t = '';
%!  if ~isempty(A), t = sprintf(format, A'); end
%!endfunction

%!function L = find_upper(C)
%!  [i, j, w] = find(triu(C));
%!  L = [i(:), j(:), w(:)];
%!endfunction

## FAP: the file and the arrays are one problem; repeats in one list merge,
## a pair in both lists is refused in both doors; the reduction of the pairs
## that leave no strictly feasible X is the same in both (k = 2 merged, an
## odd cycle refused, an equality triangle at k = 3 eliminated, a triangle
## that cannot be substituted solved as it is with the same warning).
%!test
%! C = [0 3 -1 2 1; 3 0 2 -4 0; -1 2 0 5 -2; 2 -4 5 0 1; 1 0 -2 1 0];
%! write_fap = @(n, k, Ep, Ip) write_text([sprintf('p fap %d %d\n', n, k), put_rows('e %d %d\n', Ep), ...
%!                                         put_rows('i %d %d\n', Ip), ...
%!                                         put_rows('w %d %d %.17g\n', find_upper(C(1:n, 1:n)))]);
%! cases = {
%!   % k, Epairs, Ipairs, what both doors do
%!   3, [1 2; 2 3], [3 4; 4 5], ''                          % a plain problem
%!   2, [1 2; 3 4; 1 2], [2 5], 'no strictly feasible X: 5 vertices merged into 3 along 2 equality pairs'
%!   2, [1 2; 2 3; 1 3], [], 'the equality pairs contain an odd cycle through vertices 2 and 3; with k = 2 no X satisfies them.'
%!   3, [1 2; 1 3; 2 3], [4 5], 'no strictly feasible X: 1 vertices eliminated by 1 equality 3-cliques'
%!   3, [1 2; 1 3; 2 3], [1 4; 2 4; 3 5], 'warning: vertices [1 2 3] must pairwise differ'
%!   3, [1 2; 1 3; 1 4; 2 3; 2 4; 3 4], [], 'vertices [1 2 3 4] must pairwise differ, more than k = 3: no X satisfies the equality pairs.'
%!   3, [1 2], [2 1], 'the pair (1,2) is listed twice (Epairs row 1 and Ipairs row 1).'
%! };
%! for t = 1:rows(cases)
%!   [k, Ep, Ip, what] = cases{t, :};
%!   n = 5;
%!   f = write_fap(n, k, Ep, Ip);
%!   unwind_protect
%!     why = sprintf('case %d', t);
%!     [status, err, r] = run_program('fap', f, '--bound', '1');
%!     if t == 7
%!       % the program names the line of the file
%!       assert(refusal(@() ozmirel.fap(n, k, Ep, Ip, C)), what, why);
%!       assert(status, 1, why);
%!       assert(err, [f ', line 3: the pair (1,2) is listed again as the other kind (first on line 2).'], why);
%!       assert(refusal(@() ozmirel.fap(f)), err, why);
%!       continue;
%!     end
%!     if any(t == [3 6])
%!       [msg, ~, id] = refusal(@() ozmirel.fap(n, k, Ep, Ip, C));
%!       assert(id, 'ozmirel:infeasible', why);
%!       assert(msg, what, why);
%!       assert(refusal(@() ozmirel.fap(f)), what, why);
%!       assert(status, 1, why);
%!       assert(err, [f ': ' what], why);
%!       continue;
%!     end
%!     [v, res] = ozmirel.fap(n, k, Ep, Ip, C);
%!     [vf, resf] = ozmirel.fap(f);
%!     assert(status, 0, err);
%!     assert(abs(vf - (v)) <= 1e-12 * max(1, abs(v)), why);
%!     assert(resf.itr, res.itr, why);
%!     assert(r.exit, res.exit, why);
%!     assert(abs(r.pobj - (v)) <= 1e-6 * max(1, abs(v)), why);
%!     assert(abs(r.bound - (res.bound)) <= 1e-6 * max(1, abs(v)), why);
%!     assert(r.m, numel(res.y), why);
%!     if isempty(what)
%!       assert(err, '', why);
%!       assert(r.itr, res.itr, why);
%!     else
%!       assert(~isempty(strfind(err, what)), [why ': ' err]);
%!     end
%!     if t == 5
%!       % the program's warning is the front door's, word for word
%!       lastwarn('');
%!       ozmirel.fap_reduce(n, k, Ep, Ip, C);
%!       [wmsg, wid] = lastwarn();
%!       assert(wid, 'ozmirel:noSlater', why);
%!       assert(~isempty(strfind(err, ['warning: ' regexprep(wmsg, '^ozmirel.fap: ', '')])), [why ': ' err]);
%!       assert(r.itr, res.itr, why);
%!     else
%!       assert(res.exit, 'optimal', why);
%!     end
%!   unwind_protect_cleanup
%!     delete(f);
%!   end_unwind_protect
%! end

## The colouring a FAP solve rounds: against brute force over every
## colouring of a small instance (k^n of them): its cost is that of its own
## X_c, no equality pair shares a class, bound <= value <= cost, and on
## these small instances it is the best colouring there is.
%!test
%! cases = {6, 3, 11; 7, 2, 12; 6, 4, 13};
%! for t = 1:rows(cases)
%!   [n, k, seed] = cases{t, :};
%!   C = round(10 * (mod((1:n)' * (1:n) * seed, 17) / 17 - 0.5)); C = C + C';
%!   Ep = [1 2; 2 3];
%!   Ip = [3 4];
%!   [v, res] = ozmirel.fap(n, k, Ep, Ip, C);
%!   c = res.colour;
%!   assert(all(c >= 1 & c <= k & c == fix(c)));
%!   Xc = -ones(n) / (k - 1); Xc(c == c') = 1;
%!   assert(res.colourval, sum(sum(C .* Xc)), 1e-9 * max(1, abs(res.colourval)));
%!   assert(isempty(res.violated));
%!   assert(c(Ep(:, 1)) ~= c(Ep(:, 2)));
%!   assert(res.bound <= v + 1e-6 * max(1, abs(v)));
%!   assert(v <= res.colourval + 1e-6 * max(1, abs(v)));
%!   best = Inf;
%!   for code = 0:k ^ n - 1
%!     cc = mod(floor(code ./ k .^ (0:n - 1)), k)' + 1;
%!     if any(cc(Ep(:, 1)) == cc(Ep(:, 2))), continue; end
%!     Xb = -ones(n) / (k - 1); Xb(cc == cc') = 1;
%!     best = min(best, sum(sum(C .* Xb)));
%!   end
%!   assert(abs(res.colourval - (best)) <= 1e-9 * max(1, abs(best)), sprintf('case %d', t));
%!   % a spent time budget leaves the vector colourings out, not the answer
%!   [c0, cost0, viol0, info0] = ozmirel.round_colour(C, k, Ep, res.X, 0);
%!   assert(info0.short, 1);
%!   assert(info0.start, 'largest entry');
%!   assert(all(c0 >= 1 & c0 <= k));
%!   Xc = -ones(n) / (k - 1); Xc(c0 == c0') = 1;
%!   assert(abs(cost0 - sum(sum(C .* Xc))) <= 1e-9 * max(1, abs(cost0)));
%!   assert(isempty(viol0) || all(c0(Ep(viol0, 1)) == c0(Ep(viol0, 2))));
%! end
