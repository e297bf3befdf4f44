% ozmirel_maxcut and ozmirel.maxcut: the SDP bound on the maximum cut at its
% closed forms (odd cycles n/2 (1 + cos(pi/n)), Petersen 25/2, complete
% graphs n^2/4), at csdp's value on random weighted graphs (negative weights
% too), the certified bound on the right side of the maximum cut found by
% brute force and of the rounded cut, invariance under scaling W, the input
% forms of the front door and the plug-in's argument checks.

%!function W = cycle(n)
%!  W = zeros(n);
%!  for i = 1:n, j = mod(i, n) + 1; W(i, j) = 1; W(j, i) = 1; end
%!endfunction

%!function W = petersen()
%!  [n, E] = ozmirel_graphs('petersen');
%!  W = full(sparse(E(:, 1), E(:, 2), 1, n, n)); W = W + W';
%!endfunction

%!function W = random_weights(n, density, lo, hi, seed)
%!  rand('twister', seed);
%!  W = triu((rand(n) < density) .* (lo + (hi - lo) * rand(n)), 1);
%!  W = W + W';
%!endfunction

%!function best = brute_cut(W)
%!  n = rows(W); best = -Inf;
%!  for m = 0:2^(n - 1) - 1
%!    s = [1 - 2 * bitget(m, 1:n - 1)'; 1];
%!    best = max(best, (sum(W(:)) - s' * W * s) / 4);
%!  end
%!endfunction

%!function check_cut(W, res)
%!  s = res.cut;
%!  assert(isequal(size(s), [rows(W), 1]) && all(abs(s) == 1));
%!  assert(res.cutval, (sum(W(:)) - s' * W * s) / 4, 1e-12 * max(1, abs(res.cutval)));
%!endfunction

## closed forms: "optimal", the value within ftol, the bound above it by little
%!test
%! cases = {cycle(5), 5 / 2 * (1 + cos(pi / 5)), 4
%!          cycle(7), 7 / 2 * (1 + cos(pi / 7)), 6
%!          cycle(11), 11 / 2 * (1 + cos(pi / 11)), 10
%!          petersen(), 12.5, 12
%!          ones(6) - eye(6), 9, 9
%!          ones(7) - eye(7), 49 / 4, 12};
%! for k = 1:rows(cases)
%!   [W, sdp, mc] = cases{k, :};
%!   [v, res] = ozmirel.maxcut(W);
%!   assert(res.exit, 'optimal');
%!   assert(abs(v - sdp) < 1e-5 * sdp, sprintf('case %d: %.10g, not %.10g', k, v, sdp));
%!   assert(res.bound >= sdp - 1e-12 * sdp && res.bound - sdp < 5e-5 * sdp, sprintf('case %d: bound %.12g', k, res.bound));
%!   assert(res.cutval, mc);
%!   check_cut(W, res);
%! end

## csdp on random weighted graphs; the bound on the right side of the value
%!test
%! cases = {12, 0.5, 0, 1, 1; 20, 0.3, 0.5, 2, 2; 25, 0.8, -1, 1, 3; 30, 0.2, 1, 1, 4};
%! for k = 1:rows(cases)
%!   W = random_weights(cases{k, :});
%!   ref = ozmirel_csdp_maxcut(W);
%!   [v, res] = ozmirel.maxcut(W);
%!   assert(res.exit, 'optimal');
%!   scale = max(1, abs(ref));
%!   assert(abs(v - ref) < 2e-5 * scale, sprintf('case %d: %.10g vs csdp %.10g', k, v, ref));
%!   assert(res.bound >= ref - 1e-7 * scale && res.bound - ref < 5e-5 * scale, ...
%!          sprintf('case %d: bound %.10g vs csdp %.10g', k, res.bound, ref));
%!   assert(res.cutval <= res.bound);
%!   check_cut(W, res);
%! end

## brute force: rounded cut <= maximum cut <= certified bound, also after a
## few iterations only (the bound holds however the solve ended)
%!test
%! for seed = 1:4
%!   W = random_weights(11, 0.6, -0.5, 1, 10 + seed);
%!   mc = brute_cut(W);
%!   [~, res] = ozmirel.maxcut(W);
%!   assert(res.cutval <= mc + 1e-12 && mc <= res.bound);
%!   assert(res.cutval >= 0.878 * mc);
%!   warning('off', 'ozmirel:notConverged', 'local');
%!   [~, early] = ozmirel.maxcut(W, 'mxitr', 4);
%!   assert(~strcmp(early.exit, 'optimal') && mc <= early.bound && isfinite(early.bound));
%! end

## scaling W: by powers of 2 the very same iterations and cut; by 1e-12 and
## 1e12 (the scaled cost rounds differently) "optimal" with scaled values
%!test
%! W = random_weights(15, 0.5, 0, 3, 7);
%! [v, res] = ozmirel.maxcut(W);
%! for t = [2^-40, 2^40, 1e-12, 1e12]
%!   [vt, rt] = ozmirel.maxcut(t * W);
%!   assert(rt.exit, 'optimal');
%!   assert(rt.bound >= vt - 1e-5 * vt);
%!   if t == 2^round(log2(t))
%!     assert(rt.itr, res.itr);
%!     assert(vt, t * v); assert(rt.bound, t * res.bound); assert(rt.cutval, t * res.cutval);
%!   else
%!     assert(abs(rt.itr - res.itr) <= 0.05 * res.itr);
%!     assert(vt / t, v, 1e-5 * v);
%!     assert(rt.bound / t, res.bound, 1e-5 * v);
%!     assert(rt.cutval / t, res.cutval, 1e-12 * res.cutval);
%!   end
%! end

## the forms of G: W, sparse W, edge lists with and without weights, a G-set
## file, isolated vertices through 'n'
%!test
%! W = random_weights(9, 0.5, 1, 2, 5);
%! [i, j] = find(triu(W)); w = W(sub2ind(size(W), i, j));
%! f = [tempname() '.gset'];
%! fid = fopen(f, 'w'); fprintf(fid, '%d %d\n', 9, numel(i)); fprintf(fid, '%d %d %.17g\n', [i, j, w]'); fclose(fid);
%! unwind_protect
%!   v0 = ozmirel.maxcut(W);
%!   assert(ozmirel.maxcut(sparse(W)), v0, 1e-12 * v0);
%!   assert(ozmirel.maxcut([j, i, w]), v0, 1e-12 * v0);
%!   assert(ozmirel.maxcut(f), v0, 1e-12 * v0);
%! unwind_protect_cleanup
%!   delete(f);
%! end_unwind_protect
%! E = [1 2; 2 3; 3 1];
%! [v, res] = ozmirel.maxcut(E, 'n', 5);
%! assert(rows(res.X), 5); assert(v, 9 / 4, 1e-5); assert(res.cutval, 2);
%! assert(ozmirel.maxcut(0), 0);

## warm start: a re-solve from the result stops within a few iterations
%!test
%! W = random_weights(20, 0.4, 0, 1, 9);
%! [v, res] = ozmirel.maxcut(W);
%! [v2, res2] = ozmirel.maxcut(W, 'start', res);
%! assert(res2.exit, 'optimal'); assert(res2.itr < res.itr / 2); assert(v2, v, 1e-5 * v);

%!error <symmetric weight matrix> ozmirel.maxcut([0 1 2 3; 1 0 1 1; 2 1 0 1; 0 1 1 0])
%!error <not a symmetric weight matrix: W\(1,2\) = 1 and W\(2,1\) = 2> ozmirel.maxcut([0 1; 2 0])
%!error <vertex 0> ozmirel.maxcut([1 2; 0 3; 2 3])
%!error <loop> ozmirel.maxcut([1 1; 1 2])
%!error <edges 1 and 3 both give edge \{1,2\}, with the weights 2 and 5> ozmirel.maxcut([1 2 2; 2 3 1; 2 1 5])
%!error <not finite> ozmirel.maxcut([0 NaN; NaN 0])
%!error <unknown option 'complement'> ozmirel.maxcut([1 2], 'complement', 1)

## the plug-in: the posed problem, its dual, its argument checks
%!test
%! W = petersen(); n = 10;
%! o = ozmirel.options('maxcut'); o.bound = 1;
%! [X, S, y, info] = ozmirel_maxcut(eye(n), W, o);
%! C = -(diag(sum(W, 2)) - W) / 4;
%! assert(info.pobj, sum(sum(C .* X)), 1e-12 * abs(info.pobj));
%! assert(info.dobj, sum(y), 1e-12 * abs(info.dobj));
%! assert(norm(diag(y) + S - C, 'fro') < 1e-5 * norm(C, 'fro'));
%! assert(max(abs(diag(X) - 1)) < 1e-5);
%! assert(min(eig((X + X') / 2)) > -1e-8 && min(eig((S + S') / 2)) > -1e-8);
%! assert(info.bound <= -12.5 && info.bound > -12.5 - 1e-4);
%!error <Three inputs required> ozmirel_maxcut(eye(2), zeros(2))
%!error <Four outputs required> [a, b, c] = ozmirel_maxcut(eye(2), zeros(2), struct())
%!error <W must be symmetric: W\(1,2\) = 1 but W\(2,1\) = 2> [a, b, c, d] = ozmirel_maxcut(eye(2), [0 1; 2 0], struct())
%!error <diagonal of W must be zero> [a, b, c, d] = ozmirel_maxcut(eye(2), [1 0; 0 0], struct())
%!error <W must be a 2-by-2 matrix> [a, b, c, d] = ozmirel_maxcut(eye(2), zeros(3), struct())
%!error <X0 must be square> [a, b, c, d] = ozmirel_maxcut(ones(2, 3), zeros(2), struct())
%!error <W must be a full matrix> [a, b, c, d] = ozmirel_maxcut(eye(2), sparse(2, 2), struct())
%!error <W must hold finite values> [a, b, c, d] = ozmirel_maxcut(eye(2), [0 Inf; Inf 0], struct())
