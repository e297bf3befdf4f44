function [val, how] = corpus_closed(inst)
%CORPUS_CLOSED  Value of a corpus instance known without an SDP solver.
%   [val, how] = corpus_closed(inst); val is NaN when there is none.
%   Odd cycles: theta n cos(pi/n) / (1 + cos(pi/n)). Paley graphs: theta sqrt(q);
%   theta-plus too, since alpha <= theta-plus <= theta and the theta optimum of
%   this strongly regular graph is entrywise nonnegative (X = (I + (J-I-A) 2/(1 +
%   sqrt q)) / q). Kneser graphs K(n, k), n >= 2k: theta = alpha = C(n-1, k-1)
%   (Lovasz; Erdos-Ko-Rado), so theta-plus is the same. Strongly regular graphs
%   (n, k, lambda, mu) with smallest eigenvalue s: theta = -n s / (k - s) (the
%   ratio bound, attained since theta(G) theta(complement) >= n and the two ratio
%   bounds multiply to n), theta-plus the same (the optimum in the algebra of
%   the graph is nonnegative). Queen graphs r x r, r >= 4: theta = alpha = r (r
%   non-attacking queens; r rows are r cliques covering the board). Grid and
%   even torus graphs are bipartite (perfect): theta = alpha = ceil(r c / 2).
%   A hub joined to every vertex: max(1, theta of the rest) (theta of a join);
%   i isolated vertices add i to theta (a disjoint union). Johnson,
%   triangular, Hamming and circulant graphs: the linear program over their
%   association scheme (corpus_scheme_lp), for theta-plus too.
%   Max-cut with weights 1 on a vertex-transitive graph (cycles, Kneser, tori):
%   the SDP bound is n lambda_max(L) / 4 (the eigenvalue bound of Delorme and
%   Poljak, whose optimal correction is 0 by symmetry); for C_n and tori in
%   closed form, lambda_max(C_m) = 2 - 2 cos(2 pi floor(m/2) / m) and the
%   torus C_r x C_c adds the two.
  val = NaN; how = '';
  if strcmp(inst.family, 'maxcut')
    [val, how] = maxcut_closed(inst);
    return;
  end
  if ! any(strcmp(inst.family, {'theta', 'thetaplus'})), return; end
  plus = strcmp(inst.family, 'thetaplus');
  name = inst.name;
  p = regexp(name, '^[A-Za-z]+', 'match', 'once');
  t = sscanf(name(numel(p) + 1:end), '%d_')';
  switch p
    case 'C'
      val = t * cos(pi / t) / (1 + cos(pi / t)); how = 'closed form n cos(pi/n)/(1+cos(pi/n))';
    case 'P'
      val = sqrt(t); how = 'closed form sqrt(q)';
    case 'K'
      val = nchoosek(t(1) - 1, t(2) - 1); how = 'closed form binomial(n-1 k-1)';
    case {'J', 'H', 'T', 'circ'}
      val = corpus_scheme_lp(inst.R, inst.edge_classes, plus);
      how = 'LP over the association scheme (glpk)';
    case {'clebsch', 'shrikhande', 'schlafli', 'schlaflic'}
      srg = struct('clebsch', [16 5 -3], 'shrikhande', [16 6 -2], 'schlafli', [27 16 -2], ...
                   'schlaflic', [27 10 -5]).(p);
      val = -srg(1) * srg(3) / (srg(2) - srg(3)); how = 'closed form strongly regular -n s/(k-s)';
    case 'Q'
      if t(1) == t(2) && t(1) >= 4, val = t(1); how = 'closed form alpha = r (queens)'; end
    case {'grid', 'torus'}
      if strcmp(p, 'grid') || all(mod(t, 2) == 0)
        val = ceil(prod(t) / 2); how = 'closed form alpha of a bipartite graph';
      elseif gcd(t(1), t(2)) == 1
        % C_r x C_c is the circulant on Z_rc = Z_r x Z_c (Chinese remainders)
        % with connection set +-(1, 0), +-(0, 1): the scheme LP of the cycle C_rc
        N = prod(t); z = mod((0:N - 1)', N);
        [~, at] = ismember([mod(z, t(1)), mod(z, t(2))], [mod((0:N - 1)', t(1)), floor((0:N - 1)' / t(1))], 'rows');
        D = abs(z - z'); D = min(D, N - D);
        R = zeros(N); R(at, at) = D;
        gen = z(all([mod(z, t(1)), mod(z, t(2))] == [1 0], 2) | all([mod(z, t(1)), mod(z, t(2))] == [0 1], 2));
        val = corpus_scheme_lp(R, min(gen, N - gen)', plus);
        how = 'LP over the association scheme (glpk) of Z_rc';
      end
    case 'hub'
      base = corpus_make(inst.family, name(5:end));
      [v, h] = corpus_closed(base);
      if ! isnan(v), val = max(1, v); how = ['closed form max(1 theta of the rest); ' h]; end
    case 'iso'
      base = corpus_make(inst.family, regexprep(name, "^iso\\d+_", ""));
      [v, h] = corpus_closed(base);
      if plus   % theta-plus adds up too where it equals theta on the rest
        [w, ~] = corpus_closed(setfield(base, 'family', 'theta'));
        if v != w, v = NaN; end
      end
      if ! isnan(v), val = v + t(1); how = ['closed form i + theta of the rest; ' h]; end
  end
end

function [val, how] = maxcut_closed(inst)
  val = NaN; how = '';
  p = regexp(inst.name, '^[A-Za-z]+', 'match', 'once');
  t = sscanf(inst.name(numel(p) + 1:end), '%d_')';
  lam = @(m) 2 - 2 * cos(2 * pi * floor(m / 2) / m);
  switch p
    case 'C'
      val = t * lam(t) / 4; how = 'closed form n (2 - 2 cos(2 pi floor(n/2)/n))/4';
    case 'torus'
      val = t(1) * t(2) * (lam(t(1)) + lam(t(2))) / 4;
      how = 'closed form r c (lambda_max(C_r) + lambda_max(C_c))/4';
    case 'K'
      W = inst.W; val = inst.n * max(eig(diag(sum(W, 2)) - W)) / 4;
      how = 'eigenvalue bound n lambda_max(L)/4 (vertex-transitive)';
  end
end
