% FAP relaxations without a strictly feasible X through the front door: the
% equality pairs are substituted (ozmirel.fap_reduce) and the result mapped
% back. References: brute force over the few free entries left, and csdp on
% the reduced problem (on the problem as posed csdp has no interior point).

%!function X = gram_ok(X, n, k, Ep, tol)
%!  assert(diag(X), ones(n, 1), tol);
%!  assert(X(sub2ind([n n], Ep(:, 1), Ep(:, 2))), -ones(size(Ep, 1), 1) / (k - 1), tol);
%!  assert(min(eig(X)) >= -1e-8);
%!endfunction

%!function S = slack(C, y, n, P)
%!  M = full(sparse(P(:, 1), P(:, 2), y(n + 1:end) / 2, n, n));
%!  S = (C + C') / 2 - diag(y(1:n)) - M - M';
%!endfunction

## k = 2: x2 = -x1 and x4 = -x3, one free entry t = X(1,3) in [-1, 1]; the
## inequality pair (1,3) holds for every t. Brute force over t.
%!test
%! C = [0 1 2 3; 1 0 4 5; 2 4 0 6; 3 5 6 0] - 2 * eye(4);
%! Ep = [1 2; 3 4];
%! P = [1 0; -1 0; 0 1; 0 -1];
%! t = linspace(-1, 1, 20001);
%! best = min(arrayfun(@(s) sum(sum(C .* (P * [1 s; s 1] * P'))), t));
%! [value, res] = ozmirel.fap(4, 2, Ep, [1 3], C);
%! assert(res.exit, 'optimal');
%! assert(value, best, 1e-6 * abs(best));
%! assert(res.bound <= best + 1e-9);
%! assert(res.bound >= best - 1e-5 * abs(best));
%! gram_ok(res.X, 4, 2, Ep, 1e-5);
%! assert(res.reduced.n, 2);
%! assert(numel(res.y), 4 + 3);
%! assert(res.y(end), 0);                    % the redundant inequality
%! assert(res.S, slack(C, res.y, 4, [Ep; 1 3]), 1e-9 * norm(res.S, 'fro'));
%! assert(sum(res.y(1:4)) - sum(res.y(5:end)), value, 1e-5 * abs(value));   % b'y
%! assert(min(eig(res.S)) >= -1e-5 * norm(C, 'fro'));

## k = 3, an equality triangle 1, 2, 3 whose vertex 3 has no other pair:
## x3 = -x1 - x2; left free are X(1,4) = a and X(2,4) = b. Brute force over
## (a, b) with Y = [1 -1/2 a; -1/2 1 b; a b 1] PSD (det Y = 3/4 - a^2 - ab - b^2
## >= 0; the cost is linear in b, so an end of that interval), and csdp on the
## reduced form.
%!test
%! C = [0 3 -1 2; 3 0 2 -4; -1 2 0 5; 2 -4 5 0];
%! Ep = [1 2; 1 3; 2 3];
%! Q = [1 0 0; 0 1 0; -1 -1 0; 0 0 1]; Cq = Q' * C * Q;
%! a = linspace(-1, 1, 200001);
%! r = sqrt(3 - 3 * a .^ 2);
%! cost = @(a, b) Cq(1, 1) + Cq(2, 2) + Cq(3, 3) - Cq(1, 2) + 2 * Cq(1, 3) * a + 2 * Cq(2, 3) * b;
%! best = min([cost(a, (-a - r) / 2), cost(a, (-a + r) / 2)]);
%! [value, res] = ozmirel.fap(4, 3, Ep, [], C);
%! assert(res.exit, 'optimal');
%! assert(res.reduced.n, 3);
%! Cr = res.reduced.C;
%! pval = ozmirel_csdp_fap(Cr, 3, 1 + 3 * (2 - 1), 1);   % reduced: vertices 1, 2, 4; pair (1,2)
%! assert(value, -pval, 1e-5 * abs(pval));
%! assert(value, best, 1e-5 * abs(best));
%! assert(res.bound <= -pval + 1e-6 * abs(pval));
%! gram_ok(res.X, 4, 3, Ep, 1e-5);
%! assert(res.X(:, 1) + res.X(:, 2) + res.X(:, 3), zeros(4, 1), 1e-8);
%! assert(res.S, slack(C, res.y, 4, Ep), 1e-9 * norm(res.S, 'fro'));
%! assert(sum(res.y(1:4)) - sum(res.y(5:end)) / 2, value, 1e-5 * abs(value));

## Corpus instances of both shapes against the peers' reference of the
## reduced form: k = 2 with equality pairs, and k = 3 with an equality triangle.
%!test
%! here = fileparts(file_in_loadpath('ozmirel_test_runner.m'));
%! addpath(fullfile(here, '..', '..', 'bench', 'corpus'));
%! for name = {'f20_k2_eq_s1', 'f30_k2_mix_s1', 'f30_k3_tri_s1'}
%!   inst = corpus_make('fap', name{1});
%!   want = corpus_reference('fap', name{1});
%!   assert(! isnan(want), name{1});
%!   [value, res] = ozmirel.fap(inst.n, inst.k, inst.EE, inst.EI, inst.C);
%!   assert(res.exit, 'optimal', name{1});
%!   assert(abs(value - want) <= 1e-5 * abs(want), sprintf('%s: %.10g against %.10g', name{1}, value, want));
%!   assert(res.bound <= want + 1e-6 * abs(want), name{1});
%!   gram_ok(res.X, inst.n, inst.k, inst.EE, 1e-4);   % pinf <= 1e-6 relative to 1 + |b|
%! end

## Problems the front door refuses or cannot reduce.
%!error <odd cycle> ozmirel.fap(3, 2, [1 2; 2 3; 1 3], [], zeros(3))
%!error <more than k = 3> ozmirel.fap(4, 3, [1 2; 1 3; 1 4; 2 3; 2 4; 3 4], [], zeros(4))
%!test
%! % every vertex of the triangle has a pair outside it: no FAP-form substitution
%! Ep = [1 2; 1 3; 2 3]; Ip = [1 4; 2 4; 3 4];
%! lastwarn('');
%! red = ozmirel.fap_reduce(4, 3, Ep, Ip, ones(4));
%! assert(red.reduced, false);
%! [msg, id] = lastwarn();
%! assert(id, 'ozmirel:noSlater');
%! assert(! isempty(strfind(msg, '[1 2 3]')));
%!test
%! % nothing to do: no equality pairs, or no clique of k at k = 3
%! red = ozmirel.fap_reduce(3, 2, [], [1 2], ones(3));
%! assert(red.reduced, false);
%! red = ozmirel.fap_reduce(4, 3, [1 2; 2 3; 3 4; 1 4], [], ones(4));
%! assert(red.reduced, false);
