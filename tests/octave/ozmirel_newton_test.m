% End-to-end tests of the semismooth Newton phase (option newton = 1): in the
% solvers without a Z (theta, max-cut) and in those with a multiplier Z of
% X >= 0 (theta-plus, BIQ), the runs reach the closed-form and reference
% values with exit "optimal", the phase's counts come in info only with the
% option, and newton = 0 is the plain iteration exactly.

%!shared plain
%! % first-order settings under which the phase takes over: no acceleration
%! plain = ozmirel.options('theta'); plain.accel = 0; plain.newton = 1;

## Closed forms: C5 sqrt(5), Petersen 4, the hub graph K_{1,n-1} n - 1 (where
## the first-order iteration crawls, so the phase must run), with and without
## the acceleration.
%!test
%! hub = [ones(59, 1), (2:60)'];
%! cases = {5, [1 2; 2 3; 3 4; 4 5; 1 5], sqrt(5), false;
%!          10, [1 2; 2 3; 3 4; 4 5; 1 5; 1 6; 2 7; 3 8; 4 9; 5 10; 6 8; 8 10; 7 10; 7 9; 6 9], 4, false;
%!          60, hub, 59, true};
%! for c = 1:rows(cases)
%!   [n, E, want, runs] = cases{c, :};
%!   for accel = [0, 1]
%!     o = plain; o.accel = accel;
%!     [X, S, y, info] = ozmirel_theta(n, rows(E) + 1, eye(n) / n, E, o);
%!     assert(info.exit, 'optimal');
%!     assert(-info.pobj, want, 1e-5 * want);
%!     assert(-info.dobj, want, 1e-5 * want);
%!     assert(min(eig((S + S') / 2)) >= -1e-7 * (n + 1) && min(eig((X + X') / 2)) >= -1e-8);
%!     assert(info.newton_steps >= info.newton_outer && info.cg_steps >= info.newton_steps);
%!     if runs && accel == 0
%!       assert(info.newton_outer > 0);
%!     end
%!   end
%! end

## Random sparse graphs against csdp, and against the first-order iteration;
## with the acceleration the phase works in Anderson's and the projection's
## buffers, without it in its own.
%!test
%! for s = 1:2
%!   n = 60; rand('seed', 40 + s); A = triu(rand(n) < 0.08, 1); [u, v] = find(A); E = [u, v];
%!   m = rows(E) + 1;
%!   pval = ozmirel_csdp_theta(n, E);
%!   for accel = [0, 1]
%!     o = plain; o.accel = accel;
%!     [~, ~, ~, info] = ozmirel_theta(n, m, eye(n) / n, E, o);
%!     assert(info.exit, 'optimal');
%!     assert(info.newton_outer > 0);
%!     assert(-info.pobj, pval, 1e-5 * abs(pval));
%!     assert(-info.dobj, pval, 1e-5 * abs(pval));
%!   end
%!   o = plain; o.newton = 0;
%!   [~, ~, ~, ref] = ozmirel_theta(n, m, eye(n) / n, E, o);
%!   assert(-info.pobj, -ref.pobj, 2e-6 * abs(ref.pobj));
%! end

## Dense graphs (the complement of a sparse one, more rows than the phase
## takes from the start): under the front door's options the phase turns on
## where the first-order iteration is slow, is judged by its work, and ends at
## csdp's value in fewer iterations.
%!test
%! n = 60; rand('seed', 51); A = triu(rand(n) < 0.1, 1); [u, v] = find(triu(ones(n), 1) & ~A);
%! E = [u, v]; m = rows(E) + 1;
%! pval = ozmirel_csdp_theta(n, E);
%! o = ozmirel.options('theta');
%! [~, ~, ~, info] = ozmirel_theta(n, m, eye(n) / n, E, o);
%! o.newton = 0;
%! [~, ~, ~, ref] = ozmirel_theta(n, m, eye(n) / n, E, o);
%! assert({info.exit, ref.exit}, {'optimal', 'optimal'});
%! assert(info.newton_outer > 0);
%! assert(info.itr < ref.itr);
%! assert(-info.pobj, pval, 1e-5 * abs(pval));
%! assert(-ref.pobj, pval, 1e-5 * abs(pval));
%! % where the work went: every iteration a projection or a Newton step (some
%! % undone and followed by a projection), the work counted beyond them
%! assert(info.projections <= info.itr && info.projections + info.newton_outer >= info.itr);
%! assert(info.dsyevd_equivalents > info.projections);
%! % the front door carries it, with or without the phase
%! A = sparse([E(:, 1); E(:, 2)], [E(:, 2); E(:, 1)], 1, n, n);
%! [~, res] = ozmirel.theta(A);
%! assert(res.work.projections, res.projections);
%! assert(res.work.dsyevd, res.dsyevd_equivalents);
%! [~, res0] = ozmirel.theta(A, 'newton', 0);
%! assert(res0.work, struct('projections', res0.itr, 'cg_steps', 0, 'dsyevd', res0.itr));

## Max-cut: the phase leaves the value of the first-order iteration.
%!test
%! n = 40; rand('seed', 9); W = triu(rand(n) < 0.15, 1); W = W + W';
%! o = ozmirel.options('maxcut'); o.accel = 0;
%! [~, ~, ~, ref] = ozmirel_maxcut(eye(n), W, o);
%! o.newton = 1;
%! [~, ~, ~, info] = ozmirel_maxcut(eye(n), W, o);
%! assert(info.exit, 'optimal');
%! assert(info.pobj, ref.pobj, 2e-6 * abs(ref.pobj));
%! assert(isfield(info, 'cg_steps'));

## The counts are fields only with the option; newton = 0 is the plain
## iteration, iterate for iterate; the phase's lines are labelled.
%!test
%! n = 60; E = [ones(59, 1), (2:60)'];
%! o = plain; o.newton = 0; o.mxitr = 300;
%! [X1, S1, y1, i1] = ozmirel_theta(n, rows(E) + 1, eye(n) / n, E, rmfield(o, 'newton'));
%! [X2, S2, y2, i2] = ozmirel_theta(n, rows(E) + 1, eye(n) / n, E, o);
%! assert(isequal(X1, X2) && isequal(S1, S2) && isequal(y1, y2) && isequal(i1, i2));
%! assert(! any(isfield(i1, {'newton_outer', 'newton_steps', 'cg_steps'})));
%! o.newton = 1; o.record = 1;
%! out = evalc('[X, S, y, info] = ozmirel_theta(n, rows(E) + 1, eye(n) / n, E, o);');
%! assert(all(isfield(info, {'newton_outer', 'newton_steps', 'cg_steps'})));
%! assert(! isempty(regexp(out, '\nnewton: on from iteration \d+', 'once')));
%! assert(! isempty(regexp(out, '\nnewton: +\d+  mu ', 'once')));

## A start far from the solution (a random X0 of scale 1e4 on the Kneser
## graph K(8,3), theta 21) leaves W without a positive eigenvalue: there the
## dual function is linear, the phase must give the step back to first order
## and not push mu to its floor (it took 20 841 iterations, first order 2 191).
%!test
%! here = fileparts(file_in_loadpath('ozmirel_test_runner.m'));
%! addpath(fullfile(here, '..', '..', 'bench', 'corpus'));
%! inst = corpus_make('theta', 'K8_3'); n = inst.n;
%! randn('state', 3); R = randn(n); X0 = 1e4 * (R + R') / 2;
%! o = ozmirel.options('theta'); o.newton = 0; o.mu_fit = 0;  % the first order the phase falls back to
%! [~, ~, ~, first] = ozmirel_theta(n, inst.m, X0, inst.E, o);
%! o.newton = 1;
%! [~, ~, ~, info] = ozmirel_theta(n, inst.m, X0, inst.E, o);
%! assert(info.exit, 'optimal');
%! assert(abs(-info.pobj - 21) < 1e-5 * 21);
%! assert(info.itr <= first.itr);

## A unit-disk graph (100 points, radius 0.2; theta 21.36008972, csdp and
## sdpa agreeing): the Jacobian is nearly singular, each inner solve took 30
## Newton steps of 200 CG steps (52 597 in all). The phase hands such a solve
## back to first order and the value stays right.
%!test
%! here = fileparts(file_in_loadpath('ozmirel_test_runner.m'));
%! addpath(fullfile(here, '..', '..', 'bench', 'corpus'));
%! inst = corpus_make('theta', 'geo100_20_s1'); n = inst.n;
%! o = ozmirel.options('theta'); o.record = 1;
%! out = evalc('[X, S, y, info] = ozmirel_theta(n, inst.m, eye(n) / n, inst.E, o);');
%! assert(info.exit, 'optimal');
%! assert(info.newton_outer >= 1);
%! assert(! isempty(regexp(out, '\nnewton: off from iteration \d+: the inner solve stalled', 'once')));
%! assert(abs(-info.pobj - 21.36008972) < 1e-5 * 21.36);
%! assert(abs(-info.dobj - 21.36008972) < 1e-5 * 21.36);

## A solve can end inside the phase: an iteration limit two iterations after
## the phase took over gives Newton iterations and a finite iterate; max_time 0
## ends the same solve after its first iteration ("time limit"). That the guard
## (interrupt, clock) is also polled between the Newton steps of an iteration
## is checked in the unit tests, where an interrupt can be placed at any poll.
%!test
%! n = 100; rand('seed', 2); [u, v] = find(triu(rand(n) < 0.05, 1)); E = [u, v];
%! o = plain; o.newton_start = 0; o.record = 1;
%! txt = evalc('[~, ~, ~, full] = ozmirel_theta(n, rows(E) + 1, eye(n) / n, E, o);');
%! on = str2double(regexp(txt, '\nnewton: on from iteration (\d+)', 'tokens', 'once'));
%! assert(full.exit, 'optimal');
%! assert(isfinite(on) && on + 1 < full.itr);
%! o.record = 0; o.mxitr = on + 1;
%! [X, S, y, info] = ozmirel_theta(n, rows(E) + 1, eye(n) / n, E, o);
%! assert(info.exit, 'exceed max iteration');
%! assert(info.itr, on + 1);
%! assert(info.newton_outer, 2);
%! assert(all(isfinite([info.pobj, info.dobj, info.pinf, info.dinf])) && all(isfinite(X(:))));
%! o.mxitr = 50000; o.max_time = 0;
%! [X, S, y, info] = ozmirel_theta(n, rows(E) + 1, eye(n) / n, E, o);
%! assert(info.exit, 'time limit');
%! assert(info.itr, 1);
%! assert(all(isfinite([info.pobj, info.dobj, info.pinf, info.dinf])) && all(isfinite(S(:))));

## Theta-plus under the phase: C5 sqrt(5), Petersen 4 and the hub graph
## K_{1,59} 59 (theta-plus lies between alpha and theta, equal there), and
## sparse random graphs against csdp, never above theta; with and without the
## acceleration. X is PSD and nearly nonnegative (the phase enforces X >= 0 only
## through its multiplier: down to -1.6e-4 / n seen), Z nonnegative.
%!test
%! pet = [1 2; 2 3; 3 4; 4 5; 1 5; 1 6; 2 7; 3 8; 4 9; 5 10; 6 8; 8 10; 7 10; 7 9; 6 9];
%! cases = {5, [1 2; 2 3; 3 4; 4 5; 1 5], sqrt(5), false;
%!          10, pet, 4, false;
%!          60, [ones(59, 1), (2:60)'], 59, true};
%! for s = [2, 7]   % the phase runs on both (18.31767 and 21.23607)
%!   n = 30 + 2 * s; rand('state', s); [u, v] = find(triu(rand(n) < 3 / n, 1)); E = [u, v];
%!   cases(end + 1, :) = {n, E, ozmirel_csdp_thetaplus(n, E), true};
%! end
%! for c = 1:rows(cases)
%!   [n, E, want, runs] = cases{c, :};
%!   o = ozmirel.options('thetaplus'); o.newton = 1;
%!   [~, ~, ~, th] = ozmirel_theta(n, rows(E) + 1, eye(n) / n, E, o);
%!   for accel = [0, 1]
%!     o.accel = accel;
%!     [X, S, y, Z, info] = ozmirel_thetaplus(n, rows(E) + 1, eye(n) / n, E, o);
%!     assert(info.exit, 'optimal');
%!     assert(-info.pobj, want, 1e-5 * want);
%!     assert(-info.dobj, want, 1e-5 * want);
%!     assert(-info.pobj <= -th.pobj * (1 + 1e-5));
%!     assert(min(eig((S + S') / 2)) >= -1e-7 * (n + 1) && min(eig((X + X') / 2)) >= -1e-8);
%!     assert(all(Z(:) >= 0) && min(X(:)) >= -1e-3 / n);  % X >= 0 holds through Z only
%!     assert(info.newton_steps >= info.newton_outer && info.cg_steps >= info.newton_steps);
%!     if runs && accel == 0
%!       assert(info.newton_outer > 0);
%!     end
%!   end
%! end

## BIQ under the phase: the relaxation bounds the brute-force binary minimum
## from below and matches csdp; on the tight cases (Q_ij >= 0 off the
## diagonal, none between two negative diagonal entries) it is that minimum,
## sum_i min(Q_ii, 0). Lifting: C = [Q, 0; 0, 0].
%!test
%! o = ozmirel.options('biq'); o.newton = 1; o.accel = 0;
%! ran = false;
%! for seed = [101, 104, 110, 12]
%!   rand('state', seed); randn('state', seed); k = 6 + mod(seed, 7); Q = randn(k); Q = Q + Q';
%!   bf = inf;
%!   for t = 0:2^k - 1, x = bitget(t, 1:k)'; bf = min(bf, x' * Q * x); end
%!   C = blkdiag(Q, 0);
%!   pval = ozmirel_csdp_biq(C);
%!   [X, S, y, Z, info] = ozmirel_biq(eye(k + 1), C, o);
%!   assert(info.exit, 'optimal');
%!   assert(info.pobj, -pval, 1e-5 * abs(pval));
%!   assert(info.dobj, -pval, 1e-5 * abs(pval));
%!   assert(info.pobj <= bf + 1e-5 * (1 + abs(bf)));
%!   assert(all(Z(:) >= 0) && min(eig((S + S') / 2)) >= -1e-8 * norm(C, 'fro'));
%!   ran = ran || info.newton_outer > 0;
%! end
%! assert(ran);
%! for s = 1:3
%!   rand('state', 200 + s); k = 3 + 2 * s;
%!   d = round(10 * (rand(k, 1) - 0.5)); P = triu(round(5 * rand(k)), 1); P = P + P';
%!   neg = d < 0; P(neg, neg) = 0;
%!   [~, ~, ~, ~, info] = ozmirel_biq(eye(k + 1), blkdiag(diag(d) + P, 0), o);
%!   assert(info.exit, 'optimal');
%!   assert(info.pobj, sum(min(d, 0)), 1e-5 * (1 + abs(sum(min(d, 0)))));
%! end

## The families with a Z: newton absent and 0 are the plain iteration, iterate
## for iterate, without the counts; with it the counts come and the phase's
## lines are labelled.
%!test
%! rand('state', 2); n = 34; [u, v] = find(triu(rand(n) < 3 / n, 1)); E = [u, v];
%! o = ozmirel.options('thetaplus'); o.accel = 0; o.newton = 0; o.mxitr = 300;
%! out = cell(2, 5);
%! [out{1, :}] = ozmirel_thetaplus(n, rows(E) + 1, eye(n) / n, E, rmfield(o, 'newton'));
%! [out{2, :}] = ozmirel_thetaplus(n, rows(E) + 1, eye(n) / n, E, o);
%! assert(isequaln(out(1, :), out(2, :)));
%! assert(! any(isfield(out{1, 5}, {'newton_outer', 'newton_steps', 'cg_steps'})));
%! rand('state', 101); randn('state', 101); Q = randn(9); C = blkdiag(Q + Q', 0);
%! ob = ozmirel.options('biq'); ob.mxitr = 300;
%! [X1, S1, y1, Z1, i1] = ozmirel_biq(eye(10), C, rmfield(ob, 'newton'));
%! ob.newton = 0;
%! [X2, S2, y2, Z2, i2] = ozmirel_biq(eye(10), C, ob);
%! assert(isequal(X1, X2) && isequal(S1, S2) && isequal(y1, y2) && isequal(Z1, Z2) && isequal(i1, i2));
%! o.newton = 1; o.record = 1; o.mxitr = 50000;
%! txt = evalc('[X, S, y, Z, info] = ozmirel_thetaplus(n, rows(E) + 1, eye(n) / n, E, o);');
%! assert(info.newton_outer > 0 && info.newton_steps >= info.newton_outer);
%! assert(! isempty(regexp(txt, '\nnewton: on from iteration \d+', 'once')));
%! assert(! isempty(regexp(txt, '\nnewton: +\d+  mu ', 'once')));

## The same for theta-plus: an iteration limit inside the phase, and max_time 0.
%!test
%! n = 100; rand('seed', 2); [u, v] = find(triu(rand(n) < 0.05, 1)); E = [u, v];
%! o = ozmirel.options('thetaplus'); o.accel = 0; o.newton = 1; o.newton_start = 0; o.record = 1;
%! txt = evalc('[~, ~, ~, ~, full] = ozmirel_thetaplus(n, rows(E) + 1, eye(n) / n, E, o);');
%! on = str2double(regexp(txt, '\nnewton: on from iteration (\d+)', 'tokens', 'once'));
%! assert(isfinite(on) && on + 1 < full.itr);
%! o.record = 0; o.mxitr = on + 1;
%! [X, S, y, Z, info] = ozmirel_thetaplus(n, rows(E) + 1, eye(n) / n, E, o);
%! assert(info.exit, 'exceed max iteration');
%! assert(info.itr, on + 1);
%! assert(info.newton_outer, 2);
%! assert(all(isfinite([info.pobj, info.dobj, info.pinf, info.dinf])) && all(isfinite(Z(:))));
%! o.mxitr = 50000; o.max_time = 0;
%! [X, S, y, Z, info] = ozmirel_thetaplus(n, rows(E) + 1, eye(n) / n, E, o);
%! assert(info.exit, 'time limit');
%! assert(info.itr, 1);
%! assert(all(isfinite([info.pobj, info.dobj, info.pinf, info.dinf])) && all(isfinite(Z(:))));

## Range checks of the new fields.
%!error <option field 'newton' must be a finite number in \[0, 1\]> [a, b, c, d] = ozmirel_theta(5, 6, eye(5), [1 2; 2 3; 3 4; 4 5; 1 5], struct('newton', 2))
%!error <option field 'newton_start' must be a finite number at least 0> [a, b, c, d] = ozmirel_theta(5, 6, eye(5), [1 2; 2 3; 3 4; 4 5; 1 5], struct('newton_start', -1))
