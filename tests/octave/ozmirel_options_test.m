% End-to-end tests of the option sets of ozmirel.options on every family's plug-in:
% closed forms and a few corpus instances (bench/corpus) at small size, against
% their stored references (csdp and sdpa agreeing, or a closed form).

%!shared here
%! here = fileparts(file_in_loadpath('ozmirel_test_runner.m'));
%! addpath(fullfile(here, '..', '..', 'bench', 'corpus'));

%!function check(fam, name, value, info, want, tol)
%!  assert(info.exit, 'optimal', [fam ' ' name]);
%!  assert(max([info.gap, info.pinf, info.dinf]) <= 1e-6, [fam ' ' name]);
%!  err = abs(value - want) / max(1, abs(want));
%!  assert(err <= tol, sprintf('%s %s: %.10g against %.10g', fam, name, value, want));
%!endfunction

## Every set: all plug-in fields, the requested ftol, the standard penalty rule.
%!test
%! fields = {'record', 'mxitr', 'max_mu_itr', 'mu', 'rmu', 'mu_min', 'mu_max', 'ftol', ...
%!           'rho', 'max_itr_stag_lev1', 'max_itr_stag_lev2', 'max_itr_stag_lev3', ...
%!           'delta_mu_l', 'delta_mu_u', 'mu_rule', 'mu_target', 'mu_band', 'mu_wait', 'mu_smooth'};
%! fam = ozmirel.families();
%! for f = {fam.name}
%!   o = ozmirel.options(f{1});
%!   assert(all(isfield(o, fields)), f{1});
%!   assert(o.ftol, 1e-6);
%!   o8 = ozmirel.options(f{1}, 1e-8);
%!   assert(o8.ftol, 1e-8);
%!   assert(o.record, 0);
%!   assert(! isfield(o, 'verbose'));
%!   assert(o.max_itr_stag_lev1 >= 1000);   % stagnated means no progress for long
%! end
%!error <unknown family> ozmirel.options('nosuch')

## Every field of every set is an option the family's plug-in documents: its
## help (the twin's option list, made from the option table) has a line for it,
## and a field outside the table is no option there.
%!test
%! fam = ozmirel.families();
%! for f = fam
%!   text = evalc(sprintf('help %s', f.plugin));
%!   for name = fieldnames(ozmirel.options(f.name))'
%!     assert(! isempty(regexp(text, ['\n +' name{1} ' +\S+ +'], 'once')), ...
%!            sprintf('help %s has no option line for %s', f.plugin, name{1}));
%!   end
%!   assert(isempty(regexp(text, '\n +no_such_field +', 'once')));
%! end

## Max-cut: closed forms (cycle, Petersen, tori) and corpus graphs against csdp
## and sdpa; the certified bound above the reference.
%!test
%! o = ozmirel.options('maxcut'); o.bound = 1;
%! for name = {'C21', 'K5_2', 'torus5_7', 'torus6_8', 'mc6_8_s1', 'G50_1_s1', 'pm60_20_s1', 'rw60_30_s1'}
%!   inst = corpus_make('maxcut', name{1});
%!   r = corpus_solve(inst, o);
%!   ref = corpus_reference('maxcut', name{1});
%!   check('maxcut', name{1}, r.value, r.info, ref, 1e-5);
%!   assert(-r.info.bound >= ref - 1e-9 * ref, name{1});
%! end
%! assert(corpus_reference('maxcut', 'K5_2'), 12.5, 1e-12);
%! assert(corpus_reference('maxcut', 'torus6_8'), 96);
%!error <positive finite> ozmirel.options('theta', -1)

## Theta: closed forms (odd cycles, Paley, Kneser incl. Petersen) and corpus graphs.
%!test
%! o = ozmirel.options('theta');
%! for name = {'C7', 'C21', 'K5_2', 'K7_3', 'P29', 'J7_3', 'G50_5_s1'}
%!   inst = corpus_make('theta', name{1});
%!   r = corpus_solve(inst, o);
%!   check('theta', name{1}, r.value, r.info, corpus_reference('theta', name{1}), 1e-5);
%! end
%! assert(corpus_reference('theta', 'P29'), sqrt(29), 1e-12);
%! assert(corpus_reference('theta', 'K7_3'), nchoosek(6, 2), 1e-12);

## Theta-plus: Paley and Kneser (equal to theta there), a cycle, corpus graphs.
%!test
%! o = ozmirel.options('thetaplus');
%! for name = {'C7', 'K7_2', 'P29', 'G50_5_s1', 'G50_9_s1'}
%!   inst = corpus_make('thetaplus', name{1});
%!   r = corpus_solve(inst, o);
%!   check('thetaplus', name{1}, r.value, r.info, corpus_reference('thetaplus', name{1}), 1e-5);
%! end
%! assert(corpus_reference('thetaplus', 'K7_2'), 6, 1e-12);

## BIQ: corpus instances against csdp and sdpa, and below the brute-force minimum.
%!test
%! o = ozmirel.options('biq');
%! for name = {'b12_d100_s1', 'b20_d50_s1', 'b41_d50_s3'}
%!   inst = corpus_make('biq', name{1});
%!   r = corpus_solve(inst, o);
%!   check('biq', name{1}, r.value, r.info, corpus_reference('biq', name{1}), 1e-5);
%! end
%! inst = corpus_make('biq', 'b12_d100_s1'); k = inst.n - 1; Q = inst.C(1:k, 1:k);
%! x = dec2bin(0:2 ^ k - 1) - '0';
%! assert(corpus_reference('biq', 'b12_d100_s1') <= min(sum((x * Q) .* x, 2)) + 1e-9);

## FAP: k = 2 (inequalities only), k = 4 (equalities only), k = 3 and 8 mixed.
%!test
%! o = ozmirel.options('fap');
%! for name = {'f20_k2_in_s1', 'f30_k3_mix_s1', 'f40_k4_eq_s1', 'f80_k8_mix_s1'}
%!   inst = corpus_make('fap', name{1});
%!   r = corpus_solve(inst, o);
%!   check('fap', name{1}, r.value, r.info, corpus_reference('fap', name{1}), 1e-5);
%! end

## FAP k = 2 with equality pairs (no strictly feasible X): the set reports
## "exceed max iteration" rather than a false "optimal"; merging the pairs out
## gives the reference.
%!test
%! o = ozmirel.options('fap'); o.mxitr = 3000;
%! inst = corpus_make('fap', 'f20_k2_eq_s1');
%! assert(! corpus_slater(inst));
%! r = corpus_solve(inst, o);
%! assert(r.info.exit, 'exceed max iteration');
%! assert(max([r.info.gap, r.info.pinf, r.info.dinf]) > 1e-6);
%! r = corpus_solve(corpus_fap_merge(inst), ozmirel.options('fap'));
%! check('fap', 'f20_k2_eq_s1 merged', r.value, r.info, corpus_reference('fap', 'f20_k2_eq_s1'), 1e-5);

## mu_rule: 1 converges to the closed form; absent and 0 give the same bits; others rejected.
%!test
%! inst = corpus_make('theta', 'C21'); want = corpus_reference('theta', 'C21');
%! o = ozmirel.options('theta'); o.mu_rule = 1;
%! r = corpus_solve(inst, o);
%! check('theta', 'C21 mu_rule 1', r.value, r.info, want, 1e-5);
%! o = ozmirel.options('theta'); o.mxitr = 150;
%! a = rmfield(o, {'mu_rule', 'mu_target', 'mu_band', 'mu_wait', 'mu_smooth'});
%! [Xa, Sa, ya, ia] = ozmirel_theta(inst.n, inst.m, eye(inst.n) / inst.n, inst.E, a);
%! o.mu_target = 0.3; o.mu_band = 2; o.mu_wait = 3; o.mu_smooth = 0.9;
%! [Xb, Sb, yb, ib] = ozmirel_theta(inst.n, inst.m, eye(inst.n) / inst.n, inst.E, o);
%! assert(isequal(Xa, Xb) && isequal(Sa, Sb) && isequal(ya, yb) && isequal(ia, ib));
%!error <mu_rule> [X, S, y, info] = ozmirel_theta(5, 6, eye(5) / 5, [1 2; 2 3; 3 4; 4 5; 1 5], struct('mu_rule', 2))
