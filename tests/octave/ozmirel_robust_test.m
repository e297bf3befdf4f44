% Robustness of the front door with no options on instance classes unlike the
% standard corpus (bench/corpus, corpus_list(family, 'wide')), at n <= 60:
% Mycielski, queen, grid and torus, circulant, regular, triangular, strongly
% regular, Paley, Kneser, hub and isolated-vertex graphs; max-cut (as BIQ
% and through ozmirel.maxcut) and Beasley-style BIQ; FAP with weights 1 and up to 1e6 and without a strictly
% feasible X; BIQ and FAP costs times 1e-12 .. 1e12; random starting matrices
% under ozmirel.options. Every case must end "optimal" within 1e-5 (relative)
% of its stored reference (closed forms, or csdp and sdpa agreeing) with the
% certified bound on the correct side. Each block runs its whole table and
% then lists every case that failed.

%!shared here
%! here = fileparts(file_in_loadpath('ozmirel_test_runner.m'));
%! addpath(fullfile(here, '..', '..', 'bench', 'corpus'));

%!function bad = verdict(bad, label, exit_, value, bound, itr, want, scale, side)
%!  % side +1: bound is an upper bound on the value (theta), -1: a lower bound
%!  err = abs(value - want) / max(abs(want), scale);
%!  bdist = side * (bound - want) / max(abs(want), scale);
%!  if ! (strcmp(exit_, 'optimal') && err <= 1e-5 && bdist >= -1e-6)
%!    bad{end + 1} = sprintf('%s: %s, value %.10g against %.10g (rel. err %.1e), bound %.10g (%+.1e), %d iterations', ...
%!                           label, exit_, value, want, err, bound, bdist, itr);
%!  end
%!endfunction

%!function report(bad)
%!  assert(isempty(bad), sprintf('%d failed:\n  %s', numel(bad), strjoin(bad, "\n  ")));
%!endfunction

%!function A = adjacency(inst)
%!  A = false(inst.n);
%!  A(sub2ind([inst.n inst.n], inst.E(:, 1), inst.E(:, 2))) = true;
%!  A = A | A';
%!endfunction

%!function bad = front_door(bad, fam, names)
%!  % each instance through the family's front door with no options
%!  for name = names
%!    inst = corpus_make(fam, name{1});
%!    want = corpus_reference(fam, name{1});
%!    assert(! isnan(want), [fam ' ' name{1}]);
%!    switch fam
%!      case 'theta'
%!        [value, res] = ozmirel.theta(adjacency(inst)); side = 1;
%!      case 'thetaplus'
%!        [value, res] = ozmirel.thetaplus(adjacency(inst)); side = 1;
%!      case 'biq'
%!        [value, res] = ozmirel.biq(inst.C(1:end - 1, 1:end - 1)); side = -1;
%!      case 'fap'
%!        [value, res] = ozmirel.fap(inst.n, inst.k, inst.EE, inst.EI, inst.C); side = -1;
%!      case 'maxcut'
%!        [value, res] = ozmirel.maxcut(inst.W); side = 1;
%!    end
%!    bad = verdict(bad, [fam ' ' name{1}], res.exit, value, res.bound, res.itr, want, inst.scale, side);
%!  end
%!endfunction

%!function names = scaled(names)
%!  % the same instances with C times 1e-12, 1e-6, 1e6 and 1e12
%!  names = [strcat(names, '_x1e-12'), strcat(names, '_x1e-6'), strcat(names, '_x1e6'), ...
%!           strcat(names, '_x1e12')];
%!endfunction

## Theta and theta-plus, the adjacency matrix given (isolated vertices count).
%!test
%! bad = front_door({}, 'theta', {'M4', 'M5', 'M6', 'Q5_5', 'Q7_7', 'grid6_8', 'torus6_8', ...
%!                               'torus5_7', 'circ41_1_3_9', 'reg60_3_s1', 'T8', 'clebsch', ...
%!                               'shrikhande', 'schlafli', 'schlaflic', 'P13', 'P37', 'P53', ...
%!                               'hub_C49', 'hub_C59', 'hub_G59_5_s2', 'iso5_C21', 'iso20_P29', ...
%!                               'K6_2', 'K8_3'});
%! bad = front_door(bad, 'thetaplus', {'M5', 'M6', 'Q7_7', 'clebsch', 'T8', 'circ41_1_3_9', ...
%!                                     'reg60_3_s1', 'hub_C49', 'hub_C59', 'iso5_C21', 'K8_3'});
%! report(bad);

## BIQ: max-cut on tori with weights +-1 (on two of them the bound stays just
## outside bound_tol) and Beasley-style instances, and costs times 1e-12 ..
## 1e12 (value and bound scale with C).
%!test
%! bad = front_door({}, 'biq', [{'mc5_5_s1', 'mc6_8_s1', 'mc6_8_s2', 'mc6_8_s4', 'b30_d100_s2', ...
%!                              'b45_d30_s4'}, ...
%!                             scaled({'b20_d50_s1', 'b30_d100_s2', 'mc6_8_s1'})]);
%! report(bad);

## FAP: weights 1 and up to 1e6, k = 2 with equality pairs, k = 3 with an
## equality triangle, costs times 1e-12 .. 1e12, and the 6-cycle with
## C = -L/4 at k = 3 and no pairs (value -6: every X(u,v) = -1 on the edges).
%!test
%! bad = front_door({}, 'fap', [{'f30_k3_in_s3_w1', 'f30_k3_tri_s1', 'f40_k2_mix_s2', ...
%!                              'f40_k3_in_s2_w1000000', 'f50_k4_mix_s3_w1000000', ...
%!                              'f60_k5_mix_s4_w1'}, ...
%!                             scaled({'f30_k3_mix_s1', 'f40_k3_in_s2_w1000000'})]);
%! A = full(sparse(1:6, [2:6 1], 1, 6, 6)); A = A + A';
%! C = -(diag(sum(A)) - A) / 4;
%! [value, res] = ozmirel.fap(6, 3, [], [], C);
%! bad = verdict(bad, 'fap 6-cycle, C = -L/4, k = 3', res.exit, value, res.bound, res.itr, -6, 1, -1);
%! report(bad);

## Max-cut: closed forms, tori with weights +-1, G(n, p) with weights +-1 and
## 1..10, and weights times 1e-12 .. 1e12.
%!test
%! bad = front_door({}, 'maxcut', [{'C21', 'K5_2', 'torus5_7', 'torus6_8', 'mc6_8_s1', ...
%!                                 'G50_1_s1', 'pm60_20_s1', 'rw60_30_s1'}, ...
%!                                scaled({'mc6_8_s1', 'rw60_30_s1'})]);
%! report(bad);

## Random symmetric starting matrices (entries of scale 1 to 1e8, of either
## sign, and a positive semidefinite one of scale 1e6) under ozmirel.options,
## on the plug-ins themselves: start_scale brings every start to the
## problem's scale.
%!function [v, b, side, info, out] = solve_from(fam, inst, X0, o)
%!  n = inst.n;
%!  switch fam
%!    case 'theta'
%!      [X, S, y, info] = ozmirel_theta(n, inst.m, X0, inst.E, o); v = -info.pobj; side = 1;
%!    case 'thetaplus'
%!      [X, S, y, Z, info] = ozmirel_thetaplus(n, inst.m, X0, inst.E, o); v = -info.pobj; side = 1;
%!    case 'biq'
%!      [X, S, y, Z, info] = ozmirel_biq(X0, inst.C, o); v = info.pobj; side = -1;
%!    case 'fap'
%!      [X, S, y, info] = ozmirel_fap(n, inst.m, inst.k, inst.mE, inst.mI, X0, inst.C, inst.pairs, o);
%!      v = info.pobj; side = -1;
%!    case 'maxcut'
%!      [X, S, y, info] = ozmirel_maxcut(X0, inst.W, o); v = -info.pobj; side = 1;
%!  end
%!  % the bound in the value's units: theta and max-cut minimise the negated value
%!  b = NaN;
%!  if isfield(info, 'bound'), b = -side * info.bound; end
%!  out = {X, S, y, info};
%!endfunction

%!test
%! cases = {'theta', 'clebsch'; 'theta', 'Q7_7'; 'theta', 'K8_3'; 'thetaplus', 'M6'; ...
%!          'biq', 'b30_d100_s2'; 'fap', 'f30_k3_mix_s1'; 'maxcut', 'pm60_20_s1'};
%! bad = {};
%! for c = 1:rows(cases)
%!   fam = cases{c, 1}; name = cases{c, 2};
%!   inst = corpus_make(fam, name);
%!   want = corpus_reference(fam, name);
%!   o = ozmirel.options(fam); o.bound = 1;
%!   randn('state', 3);
%!   R = randn(inst.n);
%!   starts = {1, 1e4, 1e8, -1e8, 'psd'};
%!   for s = starts
%!     if ischar(s{1})
%!       X0 = 1e6 * (R * R') / inst.n; label = 'PSD of scale 1e6';
%!     else
%!       X0 = s{1} * (R + R') / 2; label = sprintf('of scale %g', s{1});
%!     end
%!     [v, b, side, info] = solve_from(fam, inst, X0, o);
%!     bad = verdict(bad, sprintf('%s %s, X0 %s', fam, name, label), info.exit, v, b, ...
%!                   info.itr, want, 1, side);
%!   end
%! end
%! report(bad);

## The fitted start: X0 and c X0 (c a power of 2, of either sign) give the
## same bits; start_scale 0 takes X0 as given, and the standard starts (I/n,
## I) are kept bit for bit.
%!test
%! cases = {'theta', 'clebsch'; 'thetaplus', 'M4'; 'biq', 'b30_d100_s2'; ...
%!          'fap', 'f30_k3_mix_s1'; 'maxcut', 'mc6_8_s1'};
%! for c = 1:rows(cases)
%!   fam = cases{c, 1}; inst = corpus_make(fam, cases{c, 2});
%!   o = ozmirel.options(fam);
%!   randn('state', 5); R = randn(inst.n); X0 = (R + R') / 2;
%!   [~, ~, ~, ~, ref] = solve_from(fam, inst, X0, o);
%!   for f = [2^40, -2^-40]
%!     [~, ~, ~, ~, out] = solve_from(fam, inst, f * X0, o);
%!     assert(isequal(out, ref), sprintf('%s, factor %g', fam, f));
%!   end
%!   o0 = o; o0.start_scale = 0;
%!   [~, ~, ~, ~, out] = solve_from(fam, inst, X0, o0);
%!   assert(! isequal(out{1}, ref{1}), fam);
%!   if any(strcmp(fam, {'theta', 'thetaplus'})), I0 = eye(inst.n) / inst.n; else I0 = eye(inst.n); end
%!   [~, ~, ~, ~, a] = solve_from(fam, inst, I0, o);
%!   [~, ~, ~, ~, b] = solve_from(fam, inst, I0, o0);
%!   assert(isequal(a, b), fam);
%! end
