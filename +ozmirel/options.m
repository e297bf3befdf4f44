function o = options(family, ftol)
%OZMIREL.OPTIONS  Option set that converges for one problem family.
%
%   o = ozmirel.options(family)
%   o = ozmirel.options(family, ftol)
%
%   family  one of the names ozmirel.families lists (problems/families.txt),
%           for instance 'theta'
%   ftol    requested accuracy on max(gap, pinf, dinf) (default 1e-6); it
%           also sets bound_tol (below), so for a plug-in call change it here
%           rather than in the returned struct. The front door (ozmirel.theta,
%           ...) scales bound_tol with an ftol given either way.
%
%   o is a struct holding every option field the family's plug-in reads, set
%   to values that reach ftol with exit "optimal" on every instance of the
%   corpus in bench/corpus without per-instance tuning (FAP instances without
%   a strictly feasible point aside: see below). Its field names are the valid
%   option names of the front door. Pass it to the plug-in as it is, or change
%   single fields:
%
%     o = ozmirel.options('theta');
%     [X, S, y, info] = ozmirel_theta(5, 6, eye(5) / 5, [1 2; 2 3; 3 4; 4 5; 1 5], o);
%     -info.pobj                                   % sqrt(5)
%
%   The common set (problems/options.txt), below; each family changes some
%   of its values (problems/<family>/family.txt; ozmirel.options(family)
%   shows the result). "ftol" after a value makes it a multiple of the ftol
%   asked for. What each field means: help of the plug-ins (help
%   ozmirel_theta) and docs/plugins.md.
%     field              common value
%     record             0
%     mxitr              50000
%     max_mu_itr         10
%     mu                 1
%     rmu                0.5
%     mu_min             1e-4
%     mu_max             1e4
%     ftol               1e-6
%     rho                1
%     max_itr_stag_lev1  5000
%     max_itr_stag_lev2  5000
%     max_itr_stag_lev3  5000
%     delta_mu_l         1
%     delta_mu_u         1
%     mu_settle          4
%     mu_rule            0
%     mu_target          1
%     mu_band            10
%     mu_wait            50
%     mu_smooth          0.05
%     max_time           Inf
%     progress           0
%     proj               2
%     bound_tol          1 ftol
%     accel              1
%     accel_mem          5
%     newton             0
%     newton_start       50
%     mu_fit             0
%     start_scale        1
%
%   What the sets hold, and why (measurements in bench/results/corpus.md):
%   - mu gets room (mu_min 1e-4, mu_max 1e4) and moves by a factor 1/rmu only
%     after max_mu_itr consecutive iterations asking the same way. With the
%     plug-ins' defaults (max_mu_itr 0, rmu 0.1) mu jumps tenfold in every
%     iteration and the iteration cycles; every move of mu also re-excites the
%     slowest mode of the iteration, so patience pays.
%   - Every family: the plug-ins' own mu rule (mu_rule 0) with the max_mu_itr and rmu
%     that needed the fewest iterations over the corpus among the settings
%     that converged everywhere and whose neighbours in the sweep did too:
%     theta 50 and 0.5, thetaplus 10 and 0.7, biq 200 and 0.3 (with 20 or
%     less mu cycles on most BIQ instances), fap 10 and 0.5, maxcut 10 and
%     0.5 (4 191 iterations over its 15 corpus instances; BIQ's 200 and 0.3
%     need 12 676, theta's 50 and 0.5 9 860; the neighbours 5, 20 and rmu
%     0.3, 0.7 converge everywhere too). Each family keeps its values in
%     problems/<family>/family.txt, which ozmirel.families reads. Our own rule
%     (mu_rule 1) converges too but needs 4 to 23% more iterations.
%   - mu_settle 4: each time mu turns round (a decrease after an increase or
%     the other way), the patience max_mu_itr + 1 grows fourfold, so mu moves
%     finitely often and the iteration ends at a fixed mu, where it
%     converges. Without it, mu kept cycling on a circulant graph (Z_301,
%     connection set +-1, +-2, +-7, +-50, +-100) and the solve stagnated
%     1.6e-4 off theta; with it, "optimal" within 2e-6. It costs 1.6% more
%     iterations over the theta corpus, 8% over theta-plus, 4% over FAP and
%     saves 3% over BIQ.
%   - The stagnation counts are far above the longest run without a new best
%     errmax seen in any converging corpus solve, so "stagnated" means that
%     errmax made no progress for that many iterations, not that it stopped
%     near ftol.
%   - mxitr is a generous budget (50000); the slowest corpus instance
%     (BIQ, n = 250) needs about 6200 iterations at ftol 1e-6.
%   - accel 1 with accel_mem 5 and rho 1: safeguarded Anderson acceleration
%     (it needs the plain step, rho 1). On the corpus it cuts the iterations
%     of theta from 21 997 to 4 545 (the 512-vertex Hamming graph from 3 664
%     to 13), of theta-plus from 7 653 to 2 891, of BIQ from 27 738 to
%     15 650, and of the converging FAP instances from 2 216 to 1 241; one
%     instance, G(400, 0.9), needs 8% more (bench/results/accel.md).
%   - proj 2: each iteration projects by whichever of the block, windowed and
%     partial eigen-routes measured cheapest for its kept share and BLAS
%     thread count (bench/results/proj.md); the answer does not change.
%   - bound_tol (ftol for theta and thetaplus, 5 ftol for biq, fap and
%     maxcut; for maxcut 1 ftol costs 27% more iterations):
%     "optimal" also waits until the certified bound agrees with pobj and
%     dobj to within bound_tol (relative), so that the bound a caller asks
%     for (option bound) is as close as the value: at ftol 1e-6 every corpus
%     bound is within 7.2e-6 of its reference (without it, up to 3.7e-5 on
%     graphs with large n/theta and larger BIQ instances). It costs 21% more
%     iterations on theta, 24% on theta-plus (where it also keeps the value
%     itself within 1e-6 on graphs such as Paley(101)), 39% on BIQ, none on
%     FAP. The wait is bounded: where the bound is not within bound_tol
%     after as many iterations again as errmax took to reach ftol (at least
%     200), the solve ends "optimal" and res.bound_met is false.
%   - newton 1 for theta and maxcut (newton_start 50; 0, off, for fap,
%     whose sign correction of y it does not apply to, and for thetaplus
%     and biq, where it applies but does not pay; see the end of this item):
%     once the first-order progress of the last 10 iterations predicts more
%     than 300 more, augmented Lagrangian steps whose y is minimised by
%     semismooth Newton-CG take over, with the first-order step as the
%     fallback; never where m exceeds a fifth of n(n+1)/2 (dense graphs).
%     On the corpus (one BLAS thread, side by side) it cuts the iterations
%     of theta from 4 577 to 3 227 at the same total time and of max-cut
%     from 4 296 to 1 200 in 0.69 of the time, all "optimal"; on the wide
%     set theta from 29 103 iterations and 67 s (the circulant Z_301
%     stagnated 5e-5 off theta after 22 506) to 3 467 and 2.7 s, all
%     "optimal". On large sparse graphs, where the first-order iteration
%     crawls, it pays most (G(1000, 0.01), one BLAS thread: 69 iterations
%     and 9.9 s instead of 1 214 and 111 s; csdp beside it 45.9 s). Each
%     inner solve aims at a twentieth of errmax and at least halves its
%     gradient. Where the Newton steps stall (unit-disk graphs, whose
%     Jacobian is nearly singular), the phase hands back to first order,
%     each time for twice as long (geo150_15_s2 of the wide corpus: 11 s
%     instead of 297 s). With a Z
%     (thetaplus, biq) a Newton iteration is one pass of a two-block
%     alternation (Z in closed form, then y and S by Newton at that Z,
%     then X), which converges but only linearly: it cuts the iterations
%     on some sparse graphs (theta-plus of G(60, 0.05): 5 403 to 955) but
%     costs 6 to 9 first-order iterations each, and over the corpora it
%     takes more time (bench/results/newton.md).
%   - mu_fit 20 for theta (0, off, for the others): from iteration 20 on,
%     at the first iterate within 10% of optimal (errmax <= 0.1), mu is set
%     once to |S|_F / |X|_F, the scale at which the iteration weighs X
%     against S, where it is off by more than a factor 2: the rule's
%     patience would take 50 iterations for each factor 2. Not where the
%     Newton phase runs (sparse graphs: there it cost iterations, torus
%     20 x 25 77 to 527). On the dense theta rows of the corpus (more rows
%     than a fifth of n(n+1)/2) it cuts the iterations from 5 136 to 3 928
%     and the time from 13.3 to 6.2 s (G(200, 0.5): 222 to 109, G(400, 0.9)
%     580 to 268); the largest loss is M6, 110 to 228. Theta-plus (14 518 to
%     14 664 iterations) and BIQ (91 415 to 102 803) gain nothing.
%   - start_scale 1 (every family): a starting matrix X0 is first scaled
%     to fit the rows that fix the problem's scale (b_i nonzero), so that a
%     start of any size works as well as one of the right size: X0 =
%     s (R + R')/2 on the 5-cycle took 49 iterations at s = 1, 1 730 at 1e4
%     and hit the iteration limit at 1e8 with value 0 (theta-plus and BIQ
%     already at 1e6); with it every s takes the same iterations. The
%     standard starts (I/n, I) and the X of a warm start (y0, S0 or Z0
%     given, as 'start', res gives them) are kept bit for bit.
%   - max_time Inf and progress 0: no time limit, no progress lines (the
%     front door's verbose 1 asks for a line a second). Given to a front
%     door, max_time bounds the whole call, not only the iterations: they
%     get what is left of it after reading the input, less an estimate of
%     the final certified bound (one extreme eigenvalue, always computed)
%     and of the iteration that crosses the limit; the rounding (stable
%     set, cut, binary x) then gets what remains and leaves its later steps
%     out when that is spent (res.rounding.short says so for BIQ and
%     max-cut). The call returns close to max_time, not before it.
%   A FAP instance whose equality pairs contain k vertices that must pairwise
%   differ (with k = 2: any equality pair) has no strictly feasible X; there
%   the dual optimum is not attained, the multipliers drift away and no
%   first-order rule reaches 1e-6; such a solve ends "exceed max iteration"
%   with its errors in info. The front door ozmirel.fap substitutes such pairs
%   first where the result is again a FAP (ozmirel.fap_reduce: always with
%   k = 2, and for a clique with a vertex that has no other pair), which
%   converges, and warns (ozmirel:noSlater) where it cannot.
%
%   See also OZMIREL.FAMILIES, OZMIREL_THETA, OZMIREL_THETAPLUS, OZMIREL_BIQ, OZMIREL_FAP,
%   OZMIREL_MAXCUT.

  [fam, common, in_ftol] = ozmirel.families();
  names = {fam.name};
  if nargin < 1
    error('ozmirel:options', 'ozmirel.options: give a family: %s.', quoted(names));
  end
  if nargin < 2 || isempty(ftol)
    ftol = common.ftol;
  end
  if ~(isnumeric(ftol) && isreal(ftol) && isscalar(ftol) && isfinite(ftol) && ftol > 0)
    error('ozmirel:options', 'ozmirel.options: ftol must be a positive finite scalar.');
  end
  if ~(ischar(family) && any(strcmp(family, names)))
    error('ozmirel:options', 'ozmirel.options: unknown family ''%s''; use one of: %s.', ...
          num2str(family), strjoin(names, ', '));
  end

  % the common set (problems/options.txt), then the family's own values
  o = common;
  o.ftol = double(ftol);
  own = fam(strcmp(names, family)).set;
  for f = fieldnames(own)'
    if ~isfield(o, f{1})
      error('ozmirel:options', 'ozmirel.options: family.txt of ''%s'' sets ''%s'', which is no option.', ...
            family, f{1});
    end
    o.(f{1}) = own.(f{1});
  end
  for f = in_ftol
    o.(f{1}) = o.(f{1}) * double(ftol);   % problems/options.txt: in units of ftol
  end
end

function s = quoted(names)
  s = strjoin(strcat('''', names, ''''), ', ');
end
