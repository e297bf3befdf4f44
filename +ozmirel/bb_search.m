function res = bb_search(Q, c, opts, caller, t0)
%OZMIREL.BB_SEARCH  Best-bound branch and bound for min x'Qx + c'x over binary x.
%
%   res = ozmirel.bb_search(Q, c, opts, caller, t0)
%
%   Q, c    the checked data (k-by-k real, k-vector)
%   opts    options as ozmirel.bb_options returns them (see ozmirel.biq_exact)
%   caller  name shown in the log lines
%   t0      tic of the call, for the times in the log and in res
%
%   res     as described in ozmirel.biq_exact
%
%   See also OZMIREL.BIQ_EXACT.

  k = numel(c);
  n = k + 1;
  Qs = (Q + Q') / 2;
  Cfull = [Qs, c / 2; c' / 2, 0];
  Tm = [2 * speye(k), -ones(k, 1); sparse(1, k), 1];   % Y = Tm X Tm': the +-1 form

  % Whole-number costs: every x'Qx + c'x is an integer, so a node whose bound
  % exceeds best - 1 holds nothing better.
  d = diag(Qs) + c;
  off = 2 * Qs - diag(diag(2 * Qs));
  integral = all(d == round(d)) && all(off(:) == round(off(:))) && ...
             sum(abs(d)) + sum(abs(off(:))) < 2^50;
  step = double(integral);

  plug = ozmirel.options('biq', opts.ftol);
  plug.bound = 1;
  plug.report_mu = 1;
  plug.mxitr = opts.node_itr;

  best_x = zeros(k, 1);
  best = 0;                      % x = 0 costs 0
  improved = zeros(0, 3);
  history = zeros(0, 5);
  gap_floor = Inf;               % lowest bound of a node pruned by gap_abs alone
  tree = struct('nodes', 0, 'pruned', 0, 'enumerated', 0, 'branched', 0, 'open', 0, ...
                'max_depth', 0, 'solves', 0, 'itr', 0, 'cuts', 0);
  root_bound = -Inf;
  root_bound_basic = -Inf;

  root = struct('fix', -ones(k, 1), 'bound', -Inf, 'depth', 0, 'warm', [], ...
                'cuts', zeros(0, 4), 'lambda', zeros(0, 1));
  open = {root};
  open_bound = -Inf;
  open_depth = 0;
  exit_text = 'optimal';
  last_line = -Inf;
  if opts.verbose
    fprintf('%s: k = %d, %s costs, cuts %d\n', caller, k, ifelse(integral, 'integral', 'real'), opts.cuts);
  end

  while ~isempty(open)
    if tree.nodes >= opts.max_nodes
      exit_text = 'node limit';
      break;
    end
    if toc(t0) >= opts.max_time
      exit_text = 'time limit';
      break;
    end
    % best bound first; among equal bounds the deepest
    key = open_bound - 1e-12 * open_depth .* (open_bound == min(open_bound));
    [~, pick] = min(key);
    node = open{pick};
    open(pick) = [];
    open_bound(pick) = [];
    open_depth(pick) = [];
    [pr, gp] = prunes(node.bound);
    if pr
      tree.pruned = tree.pruned + 1;
      if gp, gap_floor = min(gap_floor, node.bound); end
      continue;
    end

    tree.nodes = tree.nodes + 1;
    tree.max_depth = max(tree.max_depth, node.depth);
    free = find(node.fix < 0);
    one = find(node.fix == 1);
    m = numel(free);
    P = sparse([free; one; n], [(1:m)'; (m + 1) * ones(numel(one) + 1, 1)], 1, n, m + 1);
    Ct = full(P' * Cfull * P);          % the node's own cost, order m + 1
    if m <= opts.leaf_size
      enumerate_node();
      node_done(node.depth);
      continue;
    end

    [bnd, X, warm, lambda, cuts, basic] = node_bound(node);
    if tree.nodes == 1
      root_bound = bnd;
      root_bound_basic = basic;
      tree.cuts = size(cuts, 1);
    end
    if all(isfinite(X(:))) && opts.roundings > 0
      if tree.nodes == 1, count = 256; else, count = opts.roundings; end
      [xr, ~] = ozmirel.round_binary(Ct(1:m, 1:m), 2 * Ct(1:m, m + 1), X, count);
      x = node.fix;
      x(free) = xr;
      x(x < 0) = 0;
      offer(x);
    end
    [pr, gp] = prunes(bnd);
    if pr
      tree.pruned = tree.pruned + 1;
      if gp, gap_floor = min(gap_floor, bnd); end
      node_done(node.depth);
      continue;
    end
    % branch on the variable nearest to 1/2
    xv = X(1:m, m + 1);
    xv(~isfinite(xv)) = 0.5;
    [~, t] = min(abs(xv - 0.5));
    keep = [1:t - 1, t + 1:m + 1];
    for val = [0 1]
      child = node;
      child.fix(free(t)) = val;
      child.bound = bnd;
      child.depth = node.depth + 1;
      child.cuts = cuts;
      child.lambda = lambda;
      if isempty(warm)
        child.warm = [];
      else
        child.warm = struct('X', warm.X(keep, keep), 'S', warm.S(keep, keep), 'Z', warm.Z(keep, keep), ...
                            'y', warm.y(keep), 'mu', warm.mu);
      end
      open{end + 1} = child;
      open_bound(end + 1) = bnd;
      open_depth(end + 1) = child.depth;
    end
    tree.branched = tree.branched + 1;
    node_done(node.depth);
  end

  tree.open = numel(open);
  if isempty(open)
    lower = min(best, gap_floor);
  else
    lower = min([open_bound(:); best; gap_floor]);
  end
  tree.history = history;
  tree.improved = improved;
  res = struct('x', best_x, 'value', best, 'bound', lower, 'gap', best - lower, ...
               'exit', exit_text, 'nodes', tree.nodes, 'root_bound', root_bound, ...
               'root_bound_basic', root_bound_basic, 'integral', integral, ...
               'time', toc(t0), 'tree', tree, 'opts', opts);
  if opts.verbose
    log_line(true);
    fprintf('%s: %s, value %.10g, bound %.10g, %d nodes, %.2f s\n', caller, exit_text, best, lower, ...
            tree.nodes, res.time);
  end

  % ---------------------------------------------------------------------------
  % A node whose certified bound b leaves no room for a better value: for
  % whole-number costs b > best - 1, else b >= best; gap_abs widens this
  % (gp: pruned only thanks to gap_abs, so the final bound must remember b).
  function [pr, gp] = prunes(b)
    b = b + opts.test_bound_shift;
    exact = (step > 0 && b > best - step) || b >= best;
    pr = exact || b >= best - opts.gap_abs;
    gp = pr && ~exact;
  end

  function offer(x)
    f = x' * Qs * x + c' * x;
    if f < best
      best = f;
      best_x = x;
      improved(end + 1, :) = [toc(t0), tree.nodes, f];
    end
  end

  % every assignment of the free variables, at most 2^16 of them
  function enumerate_node()
    tree.enumerated = tree.enumerated + 1;
    T = zeros(m, 2^m);
    for i = 1:m
      T(i, :) = bitget(0:2^m - 1, i);
    end
    vals = sum(T .* (Ct(1:m, 1:m) * T), 1) + 2 * Ct(1:m, m + 1)' * T;
    [~, j] = min(vals);
    x = node.fix;
    x(free) = T(:, j);
    x(x < 0) = 0;
    offer(x);
  end

  function node_done(depth)
    if isempty(open)
      g = min(best, gap_floor);
    else
      g = min([open_bound(:); best; gap_floor]);
    end
    history(end + 1, :) = [toc(t0), tree.nodes, numel(open), best, g];
    log_line(false);
  end

  function log_line(force)
    if ~opts.verbose || isempty(history), return; end
    now_t = toc(t0);
    if force || opts.verbose >= 2 || now_t - last_line >= 1
      last_line = now_t;
      h = history(end, :);
      fprintf('%s: %7d nodes %6d open  best %.10g  bound %.10g  gap %.3g%%  %.1f s\n', caller, ...
              h(2), h(3), h(4), h(5), 100 * (h(4) - h(5)) / max(1, abs(h(4))), h(1));
    end
  end

  % ---------------------------------------------------------------------------
  % The node's certified bound: the basic relaxation with the inherited cut
  % multipliers, then rounds of separation and multiplier updates. Every
  % evaluation is a valid bound; the best is kept.
  function [bnd, X, warm, lambda, cuts, basic] = node_bound(node)
    cuts = node.cuts;
    lambda = node.lambda;
    warm = node.warm;
    if opts.cuts
      if tree.nodes == 1, rounds = opts.cut_rounds; else, rounds = opts.node_cut_rounds; end
    else
      rounds = 0;
      cuts = zeros(0, 4);
      lambda = zeros(0, 1);
    end
    [b, X, w] = lagrange_solve(cuts, lambda, warm, opts.node_max_itr);
    basic = b;
    bnd = b;
    best_lambda = lambda;
    best_cuts = cuts;
    best_warm = w;
    best_X = X;
    warm = w;
    % the multipliers move along the violations (the gradient of the bound
    % in lambda), projected on lambda >= 0, with the Barzilai-Borwein step
    % of the last two rounds
    prev_cuts = zeros(0, 4);
    prev_lambda = [];
    prev_g = [];
    alpha = 0;
    idx = [free; n];
    patience = max(4, ceil(rounds / 10));   % rounds without a better bound before giving up
    since = 0;
    for r = 1:rounds
      if prunes(bnd) || ~all(isfinite(X(:))) || since >= patience || toc(t0) >= opts.max_time, break; end
      % violations of the present cuts and new ones, in the +-1 form of the node
      Tn = [2 * speye(m), -ones(m, 1); sparse(1, m), 1];
      Yf = full(Tn * X * Tn');
      Yfull = full_y(X, P, k);
      g = violation(Yfull, cuts);
      newc = separate(Yf, idx, 3 * m);
      if ~isempty(newc) && ~isempty(cuts)
        newc = newc(~ismember(newc, cuts, 'rows'), :);
      end
      cuts = [cuts; newc];
      lambda = [lambda; zeros(size(newc, 1), 1)];
      g = [g; violation(Yfull, newc)];
      g(lambda <= 0 & g < 0) = 0;
      if ~any(g)
        break;
      end
      if ~isempty(prev_cuts)
        [common, where] = ismember(cuts, prev_cuts, 'rows');
        sv = lambda(common) - prev_lambda(where(common));
        yv = prev_g(where(common)) - g(common);
        sy = sv' * yv;
        if sy > 0
          alpha = min(max((sv' * sv) / sy, alpha / 10), alpha * 10);
        else
          alpha = alpha * 2;
        end
      else
        % first step: half the Polyak step towards the value that prunes
        target = best - step;
        alpha = 0.5 * max(target - b, 1e-6 * max(1, abs(target))) / (g' * g);
      end
      prev_cuts = cuts;
      prev_lambda = lambda;
      prev_g = g;
      lambda = max(0, lambda + alpha * g);
      % drop cuts without weight that are not violated
      keepc = lambda > 0;
      cuts = cuts(keepc, :);
      lambda = lambda(keepc);
      [b, X, w] = lagrange_solve(cuts, lambda, warm, opts.node_itr);
      if all(isfinite(X(:)))
        warm = w;
      end
      if opts.verbose >= 3
        fprintf('  round %d: %d cuts, bound %.8g, step %.3g\n', r, size(cuts, 1), b, alpha);
      end
      if b > bnd + 1e-6 * max(1, abs(bnd))
        bnd = b;
        best_lambda = lambda;
        best_cuts = cuts;
        best_warm = w;
        best_X = X;
        since = 0;
      else
        since = since + 1;
      end
    end
    last = struct('cuts', cuts, 'lambda', lambda, 'warm', warm);
    lambda = best_lambda;
    keepc = lambda > 0;
    cuts = best_cuts(keepc, :);
    lambda = lambda(keepc);
    warm = best_warm;
    X = best_X;
    % the rounds solve briefly; the best and the last multipliers get a full solve
    if rounds > 0 && ~isempty(cuts) && ~prunes(bnd)
      [b, Xp, w] = lagrange_solve(cuts, lambda, warm, opts.node_max_itr);
      if b > bnd && all(isfinite(Xp(:)))
        bnd = b;
        X = Xp;
        warm = w;
      end
    end
    if rounds > 0 && ~isempty(last.cuts) && ~isequal(last.lambda, best_lambda) && ~prunes(bnd)
      keepc = last.lambda > 0;
      [b, Xp, w] = lagrange_solve(last.cuts(keepc, :), last.lambda(keepc), last.warm, opts.node_max_itr);
      if b > bnd && all(isfinite(Xp(:)))
        bnd = b;
        X = Xp;
        warm = w;
        cuts = last.cuts(keepc, :);
        lambda = last.lambda(keepc);
      end
    end
  end

  % One certified bound at this node for multipliers lambda of the cuts: the
  % plug-in's bound on min <P'(C - Tm' A Tm)P, X> over the basic relaxation,
  % minus sum(lambda), minus an allowance for the rounding of the folded cost.
  % The solve runs in pieces of node_itr iterations and stops once the bound
  % prunes the node.
  function [b, X, w] = lagrange_solve(cuts, lambda, warm, max_itr)
    if isempty(cuts)
      Cmod = Cfull;
      absC = abs(Cfull);
    else
      A = cut_matrix(cuts, lambda, n);
      TA = Tm' * A * Tm;
      Cmod = Cfull - full(TA);
      absC = abs(Cfull) + full(abs(Tm') * abs(A) * abs(Tm));
    end
    Cn = full(P' * Cmod * P);
    const = Cn(m + 1, m + 1);
    Cn(m + 1, m + 1) = 0;
    lam_sum = sum(lambda);
    allowance = 4 * (3 * n + 8) * eps * (sum(absC(:)) + abs(const) + lam_sum);
    o = plug;
    if isempty(warm)
      X0 = eye(m + 1);
    else
      X0 = warm.X;
      o.y0 = warm.y;
      o.S0 = warm.S;
      o.Z0 = warm.Z;
      o.mu = warm.mu;
    end
    o.mxitr = min(opts.node_itr, max_itr);
    total = 0;
    b = -Inf;
    X = X0;
    w = warm;
    while true
      try
        [X, S, y, Z, info] = ozmirel_biq(X0, Cn, o);
      catch
        X = NaN(m + 1);
        break;
      end
      tree.solves = tree.solves + 1;
      total = total + info.itr;
      tree.itr = tree.itr + info.itr;
      nb = info.bound;
      if isfinite(nb)
        nb = nb + const - lam_sum;
        nb = nb - allowance - 4 * eps * (abs(info.bound) + abs(const) + lam_sum);
        b = max(b, nb);
      end
      if all(isfinite(X(:))) && all(isfinite(S(:))) && all(isfinite(Z(:)))
        w = struct('X', X, 'S', S, 'Z', Z, 'y', y(:), 'mu', info.mu);
      end
      if prunes(b) || ~strcmp(info.exit, 'exceed max iteration') || total >= max_itr
        break;
      end
      o.mxitr = min(2 * o.mxitr, max_itr - total);   % longer pieces as the solve goes on
      X0 = X;
      o.y0 = y(:);
      o.S0 = S;
      o.Z0 = Z;
      o.mu = info.mu;
    end
  end
end

function r = ifelse(c, a, b)
  if c, r = a; else, r = b; end
end

% The +-1 form of the full-order X of a node (its fixed variables filled in).
function Y = full_y(X, P, k)
  Xf = full(P * X * P');
  Tf = [2 * speye(k), -ones(k, 1); sparse(1, k), 1];
  Y = full(Tf * Xf * Tf');
end

% Triangle inequalities s1 Y(a,b) + s2 Y(a,c) + s3 Y(b,c) >= -1, a < b < c,
% sign pattern p: (1,1,1), (1,-1,-1), (-1,1,-1), (-1,-1,1). Rows of cuts: a b c p.
function S = patterns()
  S = [1 1 1; 1 -1 -1; -1 1 -1; -1 -1 1];
end

function g = violation(Y, cuts)
  if isempty(cuts), g = zeros(0, 1); return; end
  S = patterns();
  n = size(Y, 1);
  a = cuts(:, 1); b = cuts(:, 2); cc = cuts(:, 3); s = S(cuts(:, 4), :);
  g = -1 - (s(:, 1) .* Y(a + (b - 1) * n) + s(:, 2) .* Y(a + (cc - 1) * n) + s(:, 3) .* Y(b + (cc - 1) * n));
end

% The most violated triangles of Y (order m+1 of a node), at most count of
% them, violated by more than 1e-3; idx maps the node's indices to the full ones.
function cuts = separate(Y, idx, count)
  S = patterns();
  N = size(Y, 1);
  cand = zeros(0, 5);
  for a = 1:N - 2
    bs = a + 1:N;
    Yab = Y(a, bs)';
    Yac = Y(a, bs);
    Ybc = Y(bs, bs);
    for p = 1:4
      V = -1 - (S(p, 1) * Yab + S(p, 2) * Yac + S(p, 3) * Ybc);
      V = triu(V, 1);
      [ib, ic] = find(V > 1e-3);
      if isempty(ib), continue; end
      v = V(sub2ind(size(V), ib, ic));
      if numel(v) > count
        [~, o] = sort(v, 'descend');
        o = o(1:count);
        ib = ib(o); ic = ic(o); v = v(o);
      end
      cand = [cand; a * ones(numel(v), 1), bs(ib)', bs(ic)', p * ones(numel(v), 1), v];
      if size(cand, 1) > 4 * count
        [~, o] = sort(cand(:, 5), 'descend');
        cand = cand(o(1:count), :);
      end
    end
  end
  if isempty(cand), cuts = zeros(0, 4); return; end
  [~, o] = sort(cand(:, 5), 'descend');
  cand = cand(o(1:min(count, end)), :);
  cuts = [idx(cand(:, 1)), idx(cand(:, 2)), idx(cand(:, 3)), cand(:, 4)];
  cuts = reshape(cuts, [], 4);
end

% A = sum_j lambda_j A_j, A_j the symmetric matrix with <A_j, Y> the left side of cut j.
function A = cut_matrix(cuts, lambda, n)
  S = patterns();
  s = S(cuts(:, 4), :);
  a = cuts(:, 1); b = cuts(:, 2); cc = cuts(:, 3);
  I = [a; b; a; cc; b; cc];
  J = [b; a; cc; a; cc; b];
  V = [s(:, 1); s(:, 1); s(:, 2); s(:, 2); s(:, 3); s(:, 3)] .* [lambda; lambda; lambda; lambda; lambda; lambda] / 2;
  A = sparse(I, J, V, n, n);
end
