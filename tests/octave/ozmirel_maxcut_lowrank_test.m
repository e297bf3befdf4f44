% ozmirel_maxcut_lowrank: the low-rank engine against the ADM plug-in and csdp
% on small graphs of several kinds, its bound against brute force, the labels
% of its bound, invariance under scaling W, independence of the thread count,
% the rounded cut checked from outside, and the argument checks.

%!function W = random_graph(n, density, lo, hi, seed)
%!  rand('twister', seed);
%!  W = triu((rand(n) < density) .* (lo + (hi - lo) * rand(n)), 1);
%!  W = sparse(W + W');
%!endfunction

%!function W = torus(a, b, seed)
%!  % an a-by-b toroidal grid with +-1 weights
%!  rand('twister', seed);
%!  id = @(i, j) mod(i, a) * b + mod(j, b) + 1;
%!  % vertex (i, j) in row-major order, its edges down and right
%!  i = kron((0:a - 1)', ones(b, 1)); j = repmat((0:b - 1)', a, 1);
%!  I = reshape([id(i, j)'; id(i, j)'], 1, []);
%!  J = reshape([id(i + 1, j)'; id(i, j + 1)'], 1, []);
%!  w = 2 * (rand(numel(I), 1) < 0.5) - 1;
%!  W = sparse(I, J, w, a * b, a * b); W = W + W';
%!endfunction

%!function best = brute_cut(W)
%!  W = full(W); n = rows(W); best = -Inf;
%!  for m = 0:2^(n - 1) - 1
%!    s = [1 - 2 * bitget(m, 1:n - 1)'; 1];
%!    best = max(best, (sum(W(:)) - s' * W * s) / 4);
%!  end
%!endfunction

%!function check_cut(W, cut, info)
%!  % the cut's weight recomputed here, and no single move gains
%!  W = full(W); s = cut;
%!  assert(all(abs(s) == 1));
%!  assert(info.cutval, (sum(W(:)) - s' * W * s) / 4, 1e-9 * max(1, abs(info.cutval)));
%!  gain = s .* (W * s);
%!  assert(all(gain <= 1e-9 * max(1, sum(abs(W), 2))));
%!endfunction

%!function [V, y, info, cut] = lowrank(W, varargin)
%!  opts = struct('threads', 2, varargin{:});
%!  [V, y, info, cut] = ozmirel_maxcut_lowrank(W, opts);
%!endfunction

## both engines agree to 1e-6 on graphs of several kinds (or a closed form
## where one is known); "optimal", certified
%!test
%! K6 = sparse(ones(6) - eye(6));
%! two = random_graph(8, 0.6, 1, 2, 3);  two(9:14, 9:14) = random_graph(6, 0.8, -1, 1, 4);
%! cases = {
%!   random_graph(30, 0.3, 0, 1, 1),    NaN, 'positive weights'
%!   random_graph(30, 0.3, -1, 1, 2),   NaN, 'weights of both signs'
%!   random_graph(25, 0.4, -2, -1, 5),  0,   'negative weights only: -L/4 is PSD, X = ones'
%!   torus(6, 7, 6),                    NaN, 'toroidal +-1 grid'
%!   K6,                                9,   'complete graph: n^2/4'
%!   two,                               NaN, 'disconnected graph'
%!   sparse([0 3; 3 0]),                3,   'n = 2: the edge itself'
%! };
%! for k = 1:rows(cases)
%!   W = cases{k, 1};
%!   [V, y, info, cut] = lowrank(W);
%!   assert(info.exit, 'optimal', cases{k, 3});
%!   assert(info.bound_kind, 'certified');
%!   assert(info.bound_failure_prob, 0);
%!   ref = cases{k, 2};
%!   if isnan(ref)
%!     [~, ~, ~, ia] = ozmirel_maxcut(eye(rows(W)), full(W), struct('ftol', 1e-9, 'mxitr', 100000, 'bound', 1));
%!     ref = -ia.pobj;
%!   end
%!   assert(-info.pobj, ref, 1e-6 * max(1, abs(ref)));
%!   assert(-info.bound >= -info.pobj);
%!   assert((info.pobj - info.bound) / max(1, abs(info.pobj)) <= 1e-6);
%!   % V has unit rows and y are the multipliers (C V V')_ii of C = -L/4
%!   assert(norm(sum(V .^ 2, 2) - 1, inf) < 1e-12);
%!   L = diag(sum(W, 2)) - W;
%!   assert(y, sum((-L / 4 * V) .* V, 2), 1e-10 * max(1, norm(y, inf)));
%!   check_cut(W, cut, info);
%! end

## the certified bound lies above the brute-force maximum cut and csdp's value,
## by both certificate routes; the rounded cut below it
%!test
%! for seed = 1:4
%!   W = random_graph(12, 0.5, -1, 1, 10 + seed);
%!   best = brute_cut(W);
%!   sdp = ozmirel_csdp_maxcut(full(W));
%!   for route = {'sparse', 'dense'}
%!     [V, y, info, cut] = lowrank(W, 'bound', route{1});
%!     assert(info.bound_kind, 'certified');
%!     assert(-info.bound >= best - 1e-12);
%!     assert(-info.bound >= sdp - 1e-7 * max(1, abs(sdp)));
%!     assert(-info.pobj, sdp, 1e-6 * max(1, abs(sdp)));
%!     assert(info.cutval <= best + 1e-12);
%!   end
%! end

## an estimate is labelled so, with its failure probability; never 'certified'
%!test
%! W = torus(5, 6, 9);
%! [V, y, info] = lowrank(W, 'bound', 'estimate', 'lanczos_steps', 10);
%! assert(info.bound_kind, 'estimate');
%! assert(info.bound_failure_prob >= 0 && info.bound_failure_prob <= 1);
%! [~, ~, cert] = lowrank(W);
%! assert(-info.pobj, -cert.pobj, 1e-6 * abs(cert.pobj));
%! % a factor allowed no entries: the sparse route falls back to an estimate
%! [~, ~, fb] = lowrank(W, 'fill_max', 1, 'bound', 'sparse');
%! assert(fb.bound_kind, 'estimate');

## W * 1e-12 and W * 1e12 take the same steps; the values scale
%!test
%! for W = {random_graph(40, 0.2, -1, 1, 21), torus(6, 6, 22)}
%!   W = W{1};
%!   [~, ~, a] = lowrank(W);
%!   for s = [1e-12 1e12]
%!     [~, ~, b] = lowrank(W * s);
%!     assert([b.itr b.cg b.mix b.rank b.checks], [a.itr a.cg a.mix a.rank a.checks]);
%!     assert(b.pobj / s, a.pobj, 1e-9 * abs(a.pobj));
%!     assert(b.exit, a.exit);
%!   end
%! end

## the answer does not depend on the number of threads
%!test
%! W = random_graph(300, 0.05, -1, 1, 31);
%! [V1, y1, i1, c1] = lowrank(W, 'threads', 1);
%! [V4, y4, i4, c4] = lowrank(W, 'threads', 4);
%! assert(isequal(V1, V4) && isequal(y1, y4) && isequal(c1, c4));
%! assert([i1.itr i1.cg i1.pobj i1.cutval], [i4.itr i4.cg i4.pobj i4.cutval]);

## the tabu search after the hyperplanes: never worse than without it, never
## above the brute-force maximum, a local optimum, its weight checked here
%!test
%! for seed = 1:3
%!   W = random_graph(14, 0.5, -1, 1, 50 + seed);
%!   best = brute_cut(W);
%!   [~, ~, plain, c0] = lowrank(W, 'tabu_moves', 0);
%!   [~, ~, info, cut] = lowrank(W);
%!   check_cut(W, cut, info);
%!   assert(info.cutval >= plain.cutval - 1e-12);
%!   assert(info.cutval <= best + 1e-12);
%! end
%! W = torus(20, 20, 57);
%! [~, ~, plain] = lowrank(W, 'tabu_moves', 0);
%! [~, ~, info, cut] = lowrank(W);
%! check_cut(W, cut, info);
%! assert(info.cutval >= plain.cutval);
%!error <opts.tabu_moves = -1 is out of range> ozmirel_maxcut_lowrank(sparse([0 1; 1 0]), struct('tabu_moves', -1))

## threads share the rows only where each gets enough work (here 14 400
## vertices): the iterates are the same on 1 and 4 threads
%!test
%! W = torus(120, 120, 61);
%! opts = {'max_itr', 6, 'tol', 0.1, 'bound', 'estimate', 'lanczos_steps', 30, 'hyperplanes', 2, 'tabu_moves', 1000};
%! [V1, y1, i1, c1] = lowrank(W, 'threads', 1, opts{:});
%! [V4, y4, i4, c4] = lowrank(W, 'threads', 4, opts{:});
%! assert(isequal(V1, V4) && isequal(y1, y4) && isequal(c1, c4));
%! assert([i1.itr i1.cg i1.pobj i1.bound i1.cutval], [i4.itr i4.cg i4.pobj i4.bound i4.cutval]);

## threads 0: the cores not busy with other work, at least one
%!test
%! [~, ~, info] = ozmirel_maxcut_lowrank(sparse([0 1; 1 0]), struct('threads', 0));
%! assert(info.threads >= 1 && info.threads <= nproc());

## a start V0 and the rank cap: the rank never exceeds the cap
%!test
%! W = random_graph(60, 0.2, 0, 1, 41);
%! [V, ~, info] = lowrank(W, 'rank', 2, 'max_rank', 3);
%! assert(columns(V) <= 3 && info.rank == columns(V));
%! [V2, ~, info2] = lowrank(W, 'V0', V);
%! assert(any(strcmp(info2.exit, {'optimal', 'stagnated'})));
%! [~, ~, ref] = lowrank(W);
%! assert(-info2.pobj <= -ref.pobj * (1 + 1e-6));

## argument checks
%!error <Two inputs required> ozmirel_maxcut_lowrank(speye(2))
%!error <At most four outputs> [a, b, c, d, e] = ozmirel_maxcut_lowrank(speye(2), struct())
%!error <sparse real double> ozmirel_maxcut_lowrank([0 1; 1 0], struct())
%!error <must be square> ozmirel_maxcut_lowrank(sparse(2, 3), struct())
%!error <must be symmetric> ozmirel_maxcut_lowrank(sparse([0 1; 2 0]), struct())
%!error <diagonal of W must be zero> ozmirel_maxcut_lowrank(sparse([1 1; 1 0]), struct())
%!error <must be finite> ozmirel_maxcut_lowrank(sparse([0 Inf; Inf 0]), struct())
%!error <opts must be a struct> ozmirel_maxcut_lowrank(sparse([0 1; 1 0]), 3)
%!error <opts.tol = 2 is out of range> ozmirel_maxcut_lowrank(sparse([0 1; 1 0]), struct('tol', 2))
%!error <opts.bound must be> ozmirel_maxcut_lowrank(sparse([0 1; 1 0]), struct('bound', 'exact'))
%!error <opts.V0 must be> ozmirel_maxcut_lowrank(sparse([0 1; 1 0]), struct('V0', ones(3, 1)))

## the front door: 'engine' chooses, 'auto' takes the low-rank engine from
## n = 250 on; every input form gives the ADM engine's value; W stays sparse
%!test
%! W = random_graph(40, 0.2, -1, 2, 51);
%! [vadm, radm] = ozmirel.maxcut(full(W), 'engine', 'adm', 'ftol', 1e-8);
%! assert(radm.engine, 'adm');
%! [~, rauto] = ozmirel.maxcut(full(W));
%! assert(rauto.engine, 'adm');
%! [i, j, w] = find(triu(W));
%! f = [tempname() '.rudy'];
%! fid = fopen(f, 'w'); fprintf(fid, '%d %d\n', rows(W), numel(w)); fprintf(fid, '%d %d %g\n', [i j w]'); fclose(fid);
%! unwind_protect
%!   for G = {W, full(W), [i j w], f}
%!     [v, res] = ozmirel.maxcut(G{1}, 'engine', 'lowrank');
%!     assert(res.engine, 'lowrank');
%!     assert(v, vadm, 1e-6 * abs(vadm));
%!     assert(res.bound >= v && strcmp(res.bound_kind, 'certified'));
%!     assert(issparse(res.W) && issparse(res.S));
%!     assert(res.X, res.V * res.V', 1e-12);
%!     assert(res.cutval, (sum(res.W(:)) - res.cut' * res.W * res.cut) / 4, 1e-9);
%!   end
%! unwind_protect_cleanup
%!   delete(f);
%! end_unwind_protect
%! big = torus(16, 16, 52);
%! [~, rbig] = ozmirel.maxcut(big);
%! assert(rbig.engine, 'lowrank');
%! assert(strcmp(rbig.exit, 'optimal'));

## the program: ozmirel_solve maxcut FILE RESULT --engine lowrank writes a
## result that ozmirel.read_solve_result reads back strictly: the plug-in's
## value, V n-by-rank with unit rows, the cut and its weight recomputed here,
## every changed byte of V refused (the checksum); the result path may not
## be the problem file, and the file of C5 holds the closed form
## 5 (1 + cos(pi/5)) / 2.
%!test
%! W = torus(5, 8, 61);
%! [i, j, w] = find(triu(W));
%! d = tempname(); mkdir(d);
%! unwind_protect
%!   f = fullfile(d, 'g.rudy'); out = fullfile(d, 'g.res');
%!   fid = fopen(f, 'w'); fprintf(fid, '%d %d\n', rows(W), numel(w)); fprintf(fid, '%d %d %g\n', [i j w]'); fclose(fid);
%!   prog = fullfile(fileparts(which('ozmirel_maxcut_lowrank')), 'ozmirel_solve');
%!   [status, text] = system(sprintf('"%s" maxcut "%s" "%s" --engine lowrank --threads 1', prog, f, out));
%!   assert(status, 0, text);
%!   r = ozmirel.read_solve_result(out);
%!   [~, ~, info] = lowrank(W, 'threads', 1);
%!   assert({r.family, r.engine, r.exit, r.bound_kind}, {'maxcut', 'lowrank', 'optimal', 'certified'});
%!   assert([r.n r.m r.rank], [rows(W) rows(W) info.rank]);
%!   assert(r.value, -info.pobj, 1e-12 * abs(info.pobj));
%!   assert(r.value_bound, -info.bound, 1e-12 * abs(info.bound));
%!   assert(size(r.V), [rows(W) info.rank]);
%!   assert(sqrt(sum(r.V .^ 2, 2)), ones(rows(W), 1), 1e-12);
%!   % <C, V V'> with C = -L/4 is pobj
%!   L = diag(sum(W, 2)) - W;
%!   assert(-sum(sum((L * r.V) .* r.V)) / 4, r.pobj, 1e-9 * abs(r.pobj));
%!   check_cut(W, r.cut, struct('cutval', r.cutval));
%!   text = fileread(out);
%!   at = strfind(text, sprintf('\nV %d %d\n', rows(W), r.rank)) + 1;
%!   stop = strfind(text, sprintf('\ncut %d 1\n', rows(W)));
%!   for p = at:7:stop
%!     bad = text; bad(p) = char(double(text(p)) + 1 - 2 * (text(p) == '9'));
%!     g = fullfile(d, 'flipped.res');
%!     fid = fopen(g, 'w'); fwrite(fid, bad); fclose(fid);
%!     try
%!       ozmirel.read_solve_result(g);
%!       error('byte %d changed was read', p);
%!     catch err
%!       assert(err.identifier, 'ozmirel:program', err.message);
%!     end
%!   end
%!   [status, text] = system(sprintf('"%s" maxcut "%s" "%s" --engine lowrank 2>&1', prog, f, f));
%!   assert(status, 1);
%!   assert(~isempty(strfind(text, 'is the input file')), text);
%!   c5 = fullfile(d, 'c5.rudy');
%!   fid = fopen(c5, 'w'); fprintf(fid, '5 5\n1 2 1\n2 3 1\n3 4 1\n4 5 1\n1 5 1\n'); fclose(fid);
%!   assert(system(sprintf('"%s" maxcut "%s" "%s" --engine lowrank --threads 1 > /dev/null', prog, c5, out)), 0);
%!   r = ozmirel.read_solve_result(out);
%!   assert(r.value, 5 * (1 + cos(pi / 5)) / 2, 1e-6);
%!   assert(r.value_bound >= 5 * (1 + cos(pi / 5)) / 2 - 1e-9);
%!   assert(r.cutval, 4);
%!   [status, text] = system(sprintf('"%s" theta "%s" "%s" --engine lowrank 2>&1', prog, f, out));
%!   assert(status ~= 0 && ~isempty(strfind(text, 'maxcut only')));
%! unwind_protect_cleanup
%!   confirm_recursive_rmdir(false, 'local');
%!   rmdir(d, 's');
%! end_unwind_protect

%!error <option 'engine' must be> ozmirel.maxcut([1 2; 2 3], 'engine', 'fast')
