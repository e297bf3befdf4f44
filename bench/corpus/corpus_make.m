function inst = corpus_make(family, name)
%CORPUS_MAKE  Builds one corpus instance from its name (see corpus_list).
%   inst.name, inst.family, inst.n, inst.m and the plug-in's data:
%   theta, thetaplus: inst.E (edges, 1-based, u < v), inst.R (scheme classes of
%     the structured graphs, [] for the others), inst.edge_classes;
%   biq: inst.C, the lifted cost of order n (last row and column zero);
%   fap: inst.k, inst.mE, inst.mI, inst.pairs (1-based linear positions above
%     the diagonal, equality positions first), inst.C;
%   maxcut: inst.W, the weight matrix (inst.C = W too, for the scaled names).
%   A BIQ or FAP name ending in _x<s> (e.g. b20_d50_s1_x1e-12) is the instance
%   without the suffix with C times s (inst.scale = s, otherwise 1).
%   Everything is seeded: the same name gives the same instance on every machine.
  inst.name = name;
  inst.family = family;
  inst.scale = 1;
  sc = regexp(name, '_x([-+.0-9eE]+)$', 'tokens', 'once');
  if ! isempty(sc) && any(strcmp(family, {'biq', 'fap', 'maxcut'}))
    inst = corpus_make(family, name(1:end - numel(sc{1}) - 2));
    inst.name = name; inst.scale = str2double(sc{1}); inst.C *= inst.scale;
    if isfield(inst, 'W'), inst.W = inst.C; end
    return;
  end
  switch family
    case {'theta', 'thetaplus'}
      inst = graph_instance(inst, name);
    case 'biq'
      if strncmp(name, 'mc', 2)
        t = sscanf(name, 'mc%d_%d_s%d');
        inst = maxcut_instance(inst, t(1), t(2), t(3));
      else
        t = sscanf(name, 'b%d_d%d_s%d');
        inst = biq_instance(inst, t(1), t(2) / 100, t(3));
      end
    case 'fap'
      t = regexp(name, '^f(\d+)_k(\d+)_(eq|in|mix|tri|trix)_s(\d+)', 'tokens', 'once');
      w = regexp(name, '_w(\d+)', 'tokens', 'once');
      W = 10; if ! isempty(w), W = str2double(w{1}); end
      inst = fap_instance(inst, str2double(t{1}), str2double(t{2}), t{3}, str2double(t{4}), W);
      if ! isempty(regexp(name, '_merged$', 'once'))   % equality pairs merged out (corpus_fap_merge)
        inst = corpus_fap_merge(inst); inst.name = name;
      end
    case 'maxcut'
      inst = maxcut_weights(inst, name);
    otherwise
      error('corpus_make: unknown family %s', family);
  end
end

% A max-cut instance: a named graph with weights 1, a +-1 torus, or G(n, p)
% with weights +-1 (pm) or 1..10 (rw).
function inst = maxcut_weights(inst, name)
  t = regexp(name, '^(mc|pm|rw)(\d+)_(\d+)_s(\d+)$', 'tokens', 'once');
  if isempty(t)
    [n, E] = named_graph(name);
    w = ones(rows(E), 1);
  else
    a = str2double(t(2:4));
    if strcmp(t{1}, 'mc')
      [~, E] = corpus_graph('torus', a(1:2)); n = a(1) * a(2);
      rand('state', a(3));
    else
      n = a(1);
      rand('state', a(3));
      [u, v] = find(triu(rand(n) < a(2) / 100, 1)); E = [u, v];
    end
    if strcmp(t{1}, 'rw')
      w = 1 + floor(10 * rand(rows(E), 1));
    else
      w = 2 * (rand(rows(E), 1) < 0.5) - 1;
    end
  end
  W = full(sparse(E(:, 1), E(:, 2), w, n, n)); W = W + W';
  inst.n = n; inst.m = n; inst.W = W; inst.C = W;
end

function inst = graph_instance(inst, name)
  [n, E, R, cls] = named_graph(name);
  inst.n = n; inst.E = E; inst.R = R; inst.edge_classes = cls; inst.m = rows(E) + 1;
end

% A graph from its name (corpus_list); cls: the scheme classes of its edges.
function [n, E, R, cls] = named_graph(name)
  p = regexp(name, '^[A-Za-z]+', 'match', 'once');
  t = sscanf(name(numel(p) + 1:end), '%d_')';
  cls = [];
  switch p
    case 'C'
      [n, E, R] = corpus_graph('cycle', t); cls = 1;
    case 'P'
      [n, E, R] = corpus_graph('paley', t); cls = 1;
    case 'K'
      [n, E, R] = corpus_graph('kneser', t); cls = t(2);
    case {'J', 'T'}
      if p == 'T', t = [t, 2]; end   % triangular graph T(n) = J(n, 2)
      [n, E, R] = corpus_graph('johnson', t); cls = 1;
    case 'H'
      [n, E, R] = corpus_graph('hamming', t); cls = t(2:end);
    case 'G'
      t = sscanf(name, 'G%d_%d_s%d')';
      [n, E, R] = corpus_graph('gnp', [t(1), t(2) / 10, t(3)]);
    case 'circ'
      [n, E, R] = corpus_graph('circulant', t); cls = t(2:end);
    case 'M'
      [n, E, R] = corpus_graph('mycielski', t);
    case 'Q'
      [n, E, R] = corpus_graph('queen', t);
    case {'grid', 'torus'}
      [n, E, R] = corpus_graph(p, t);
    case 'reg'
      t = sscanf(name, 'reg%d_%d_s%d')';
      [n, E, R] = corpus_graph('regular', t);
    case 'geo'
      t = sscanf(name, 'geo%d_%d_s%d')';
      [n, E, R] = corpus_graph('geometric', [t(1), t(2) / 100, t(3)]);
    case 'pow'
      t = sscanf(name, 'pow%d_%d_s%d')';
      [n, E, R] = corpus_graph('powerlaw', t);
    case {'clebsch', 'shrikhande', 'schlafli'}
      [n, E, R] = corpus_graph(p, 0);
    case 'schlaflic'
      [n, E, R] = corpus_graph('schlafli', 1);
    case {'hub', 'iso'}
      % hub_<graph>: one more vertex joined to every vertex of the graph;
      % iso<i>_<graph>: the graph and i isolated vertices
      base = regexprep(name, '^[a-z]+\d*_', '');
      [n, E] = named_graph(base); R = [];
      if strcmp(p, 'hub')
        E = [E; (1:n)', (n + 1) * ones(n, 1)]; n += 1;
      else
        n += t(1);
      end
    otherwise
      error('corpus_make: unknown graph %s', name);
  end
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

function inst = maxcut_instance(inst, r, c, seed)
  % Max-cut of the r-by-c torus with weights +-1 (equally likely) as a BIQ:
  % cut(x) = sum over edges w_uv (x_u + x_v - 2 x_u x_v) = -x'Qx with
  % Q_uv = w_uv and Q_uu = -sum_v w_uv; the minimum of x'Qx is minus the max cut.
  [~, E] = corpus_graph('torus', [r c]); n = r * c;
  rand('state', seed);
  w = 2 * (rand(rows(E), 1) < 0.5) - 1;
  W = full(sparse(E(:, 1), E(:, 2), w, n, n)); W = W + W';
  Q = W - diag(sum(W, 2));
  inst.n = n + 1; inst.m = n + 1;
  inst.C = zeros(n + 1); inst.C(1:n, 1:n) = Q;
end

function inst = fap_instance(inst, n, k, kind, seed, W)
  % n transmitters, k frequencies, interference graph G(n, p) with p = 0.3 (0.5
  % when n <= 20). Each vertex gets a hidden frequency; listed pairs always join
  % vertices of different hidden frequencies, so the hidden assignment keeps the
  % relaxation feasible. 'eq': a share of those pairs must differ (equality
  % X_uv = -1/(k-1)); the other edges carry interference costs on free entries.
  % 'in': every edge is an inequality X_uv >= -1/(k-1) with an interference cost
  % in 1..W (W = 10 unless the name says _w<W>). 'mix': a fifth of the
  % separating edges are equalities, the rest inequalities with costs.
  % 'tri' and 'trix': 'mix' with k vertices of different hidden frequencies
  % made an equality clique (no strictly feasible X); in 'tri' the last of them
  % keeps no other listed pair (its costs stay), in 'trix' all keep theirs.
  rand('state', seed);
  p = 0.3; if n <= 20, p = 0.5; end
  A = triu(rand(n) < p, 1); [u, v] = find(A); E = [u, v];
  hidden = 1 + floor(k * rand(n, 1));
  differ = hidden(E(:, 1)) != hidden(E(:, 2));
  w = 1 + floor(W * rand(rows(E), 1));
  pick = rand(rows(E), 1);
  switch kind
    case 'eq'
      iseq = differ & pick < 0.5; isin = false(rows(E), 1);
    case 'in'
      iseq = false(rows(E), 1); isin = true(rows(E), 1);
    case {'mix', 'tri', 'trix'}
      iseq = differ & pick < 0.2; isin = ! iseq;
  end
  costed = ! iseq;
  if any(strcmp(kind, {'tri', 'trix'}))
    K = sort(arrayfun(@(h) find(hidden == h, 1), 1:k));
    inK = ismember(E, K);
    clique = all(inK, 2);
    iseq(clique) = true; isin(clique) = false; costed(clique) = false;
    if strcmp(kind, 'tri')
      loose = any(E == K(end), 2) & ! clique;
      iseq(loose) = false; isin(loose) = false;
    end
    Kp = nchoosek(K, 2); Kp = Kp(! ismember(Kp, E(clique, :), 'rows'), :);
    E = [E; Kp]; iseq = [iseq; true(rows(Kp), 1)]; isin = [isin; false(rows(Kp), 1)];
    costed = [costed; false(rows(Kp), 1)]; w = [w; zeros(rows(Kp), 1)];
  end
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
