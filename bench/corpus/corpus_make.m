function inst = corpus_make(family, name)
%CORPUS_MAKE  Builds one corpus instance from its name (see corpus_list).
%   inst.name, inst.family, inst.n, inst.m and the plug-in's data:
%   theta, thetaplus: inst.E (edges, 1-based, u < v), inst.R (scheme classes of
%     the structured graphs, [] for random ones), inst.edge_classes;
%   biq: inst.C, the lifted cost of order n (last row and column zero);
%   fap: inst.k, inst.mE, inst.mI, inst.pairs (1-based linear positions above
%     the diagonal, equality positions first), inst.C.
%   Everything is seeded: the same name gives the same instance on every machine.
  inst.name = name;
  inst.family = family;
  switch family
    case {'theta', 'thetaplus'}
      inst = graph_instance(inst, name);
    case 'biq'
      t = sscanf(name, 'b%d_d%d_s%d');
      inst = biq_instance(inst, t(1), t(2) / 100, t(3));
    case 'fap'
      t = regexp(name, '^f(\d+)_k(\d+)_(eq|in|mix)_s(\d+)(_merged)?$', 'tokens', 'once');
      inst = fap_instance(inst, str2double(t{1}), str2double(t{2}), t{3}, str2double(t{4}));
      if numel(t) > 4 && ! isempty(t{5})   % k = 2 with its equality pairs merged out (corpus_fap_merge)
        inst = corpus_fap_merge(inst); inst.name = name;
      end
    otherwise
      error('corpus_make: unknown family %s', family);
  end
end

function inst = graph_instance(inst, name)
  t = sscanf(name(2:end), '%d_')';
  inst.edge_classes = [];
  switch name(1)
    case 'C'
      [n, E, R] = corpus_graph('cycle', t); inst.edge_classes = 1;
    case 'P'
      [n, E, R] = corpus_graph('paley', t); inst.edge_classes = 1;
    case 'K'
      [n, E, R] = corpus_graph('kneser', t); inst.edge_classes = t(2);
    case 'J'
      [n, E, R] = corpus_graph('johnson', t); inst.edge_classes = 1;
    case 'H'
      [n, E, R] = corpus_graph('hamming', t); inst.edge_classes = t(2:end);
    case 'G'
      t = sscanf(name, 'G%d_%d_s%d')';
      [n, E, R] = corpus_graph('gnp', [t(1), t(2) / 10, t(3)]);
    otherwise
      error('corpus_make: unknown graph %s', name);
  end
  inst.n = n; inst.E = E; inst.R = R; inst.m = rows(E) + 1;
end

function inst = biq_instance(inst, n, density, seed)
  % Beasley / BiqMac style: min x'Qx over x in {0,1}^n, Q symmetric, each entry of
  % the upper triangle (diagonal included) nonzero with the given probability and
  % then a uniform integer in [-100, 100]. Lifted: C = [Q 0; 0 0] (x_i^2 = x_i
  % puts Q_ii on Y_ii).
  rand('state', seed);
  U = triu(rand(n) < density) .* round(200 * rand(n) - 100);
  Q = U + triu(U, 1)';
  inst.n = n + 1; inst.m = n + 1;
  inst.C = zeros(n + 1); inst.C(1:n, 1:n) = Q;
end

function inst = fap_instance(inst, n, k, kind, seed)
  % n transmitters, k frequencies, interference graph G(n, p) with p = 0.3 (0.5
  % when n <= 20). Each vertex gets a hidden frequency; listed pairs always join
  % vertices of different hidden frequencies, so the hidden assignment keeps the
  % relaxation feasible. 'eq': a share of those pairs must differ (equality
  % X_uv = -1/(k-1)); the other edges carry interference costs on free entries.
  % 'in': every edge is an inequality X_uv >= -1/(k-1) with an interference cost
  % in 1..10. 'mix': a fifth of the separating edges are equalities, the rest
  % inequalities with costs.
  rand('state', seed);
  p = 0.3; if n <= 20, p = 0.5; end
  A = triu(rand(n) < p, 1); [u, v] = find(A); E = [u, v];
  hidden = 1 + floor(k * rand(n, 1));
  differ = hidden(E(:, 1)) != hidden(E(:, 2));
  w = 1 + floor(10 * rand(rows(E), 1));
  pick = rand(rows(E), 1);
  switch kind
    case 'eq'
      iseq = differ & pick < 0.5; isin = false(rows(E), 1);
    case 'in'
      iseq = false(rows(E), 1); isin = true(rows(E), 1);
    case 'mix'
      iseq = differ & pick < 0.2; isin = ! iseq;
  end
  costed = ! iseq;
  C = zeros(n);
  C(sub2ind([n n], E(costed, 1), E(costed, 2))) = w(costed);
  C = C + C';
  lin = @(P) (P(:, 1) - 1) + n * (P(:, 2) - 1) + 1;
  inst.n = n; inst.k = k;
  inst.EE = E(iseq, :); inst.EI = E(isin, :);
  inst.mE = rows(inst.EE); inst.mI = rows(inst.EI);
  inst.pairs = [lin(inst.EE); lin(inst.EI)];
  inst.m = n + inst.mE + inst.mI;
  inst.C = C;
end
