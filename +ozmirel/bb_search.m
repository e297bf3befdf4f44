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
%   The open nodes of lowest bound are solved together, as many as there are
%   threads (ozmirel_biq_batch runs their solves in worker threads), each
%   step of their solves in lock-step; with one thread, one node at a time.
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

  threads = opts.threads;
  if threads == 0
    threads = free_cores();
  end
  threads = max(1, min(threads, 64));
  have_batch = exist('ozmirel_biq_batch', 'file') == 3;

  best_x = zeros(k, 1);
  best = 0;                      % x = 0 costs 0
  improved = zeros(0, 3);
  history = zeros(0, 5);
  gap_floor = Inf;               % lowest bound of a node pruned by gap_abs alone
  tree = struct('nodes', 0, 'pruned', 0, 'enumerated', 0, 'branched', 0, 'open', 0, ...
                'max_depth', 0, 'solves', 0, 'itr', 0, 'cuts', 0, 'threads', threads);
  root_bound = -Inf;
  root_bound_basic = -Inf;

  root = struct('fix', -ones(k, 1), 'bound', -Inf, 'depth', 0, 'warm', [], ...
                'cuts', zeros(0, 11), 'lambda', zeros(0, 1));
  open = {root};
  open_bound = -Inf;
  open_depth = 0;
  exit_text = 'optimal';
  last_line = -Inf;
  if opts.verbose
    fprintf('%s: k = %d, %s costs, cuts %d, %d thread%s\n', caller, k, ...
            ifelse(integral, 'integral', 'real'), opts.cuts, threads, ifelse(threads > 1, 's', ''));
  end

  interrupted = false;           % Ctrl-C in a solve: the search ends as at a limit
  while ~isempty(open)
    if interrupted
      exit_text = 'interrupted';
      break;
    end
    if tree.nodes >= opts.max_nodes
      exit_text = 'node limit';
      break;
    end
    if toc(t0) >= opts.max_time
      exit_text = 'time limit';
      break;
    end
    % the open nodes of lowest bound (among equal bounds the deepest), as
    % many as there are threads; those the best value now prunes are closed
    batch = {};
    while ~isempty(open) && numel(batch) < threads && tree.nodes + numel(batch) < opts.max_nodes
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
      batch{end + 1} = node;
    end
    if isempty(batch)
      continue;
    end

    items = struct('node', {}, 'free', {}, 'one', {}, 'm', {}, 'P', {}, 'Ct', {});
    for b = 1:numel(batch)
      node = batch{b};
      tree.nodes = tree.nodes + 1;
      tree.max_depth = max(tree.max_depth, node.depth);
      it = struct('node', node, 'free', [], 'one', [], 'm', 0, 'P', [], 'Ct', []);
      it.free = find(node.fix < 0);
      it.one = find(node.fix == 1);
      it.m = numel(it.free);
      it.P = sparse([it.free; it.one; n], [(1:it.m)'; (it.m + 1) * ones(numel(it.one) + 1, 1)], 1, n, it.m + 1);
      it.Ct = full(it.P' * Cfull * it.P);          % the node's own cost, order m + 1
      if it.m <= opts.leaf_size
        enumerate_node(it);
        node_done();
      else
        items(end + 1) = it;
      end
    end
    if isempty(items)
      continue;
    end

    st = bound_nodes(items);
    for b = 1:numel(items)
      it = items(b);
      s = st(b);
      m = it.m;
      if it.node.depth == 0
        root_bound = s.bnd;
        root_bound_basic = s.basic;
        tree.cuts = size(s.cuts, 1);
      end
      round_node(it, s.X, opts.roundings);
      [pr, gp] = prunes(s.bnd);
      if pr
        tree.pruned = tree.pruned + 1;
        if gp, gap_floor = min(gap_floor, s.bnd); end
        node_done();
        continue;
      end
      % branch on the variable nearest to 1/2
      xv = s.X(1:m, m + 1);
      xv(~isfinite(xv)) = 0.5;
      [~, t] = min(abs(xv - 0.5));
      keep = [1:t - 1, t + 1:m + 1];
      for val = [0 1]
        child = it.node;
        child.fix(it.free(t)) = val;
        child.bound = s.bnd;
        child.depth = it.node.depth + 1;
        child.cuts = s.cuts;
        child.lambda = s.lambda;
        if isempty(s.warm)
          child.warm = [];
        else
          w = s.warm;
          child.warm = struct('X', w.X(keep, keep), 'S', w.S(keep, keep), 'Z', w.Z(keep, keep), ...
                              'y', w.y(keep), 'mu', w.mu);
        end
        open{end + 1} = child;
        open_bound(end + 1) = s.bnd;
        open_depth(end + 1) = child.depth;
      end
      tree.branched = tree.branched + 1;
      node_done();
    end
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

  % the node's X rounded (count random hyperplanes) to a value on offer
  function round_node(it, X, count)
    if ~all(isfinite(X(:))) || opts.roundings == 0, return; end
    m = it.m;
    [xr, ~] = ozmirel.round_binary(it.Ct(1:m, 1:m), 2 * it.Ct(1:m, m + 1), X, count);
    x = it.node.fix;
    x(it.free) = xr;
    x(x < 0) = 0;
    offer(x);
  end

  % every assignment of the free variables, at most 2^16 of them
  function enumerate_node(it)
    tree.enumerated = tree.enumerated + 1;
    m = it.m;
    T = zeros(m, 2^m);
    for i = 1:m
      T(i, :) = bitget(0:2^m - 1, i);
    end
    vals = sum(T .* (it.Ct(1:m, 1:m) * T), 1) + 2 * it.Ct(1:m, m + 1)' * T;
    [~, j] = min(vals);
    x = it.node.fix;
    x(it.free) = T(:, j);
    x(x < 0) = 0;
    offer(x);
  end

  function node_done()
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
  % The certified bounds of several nodes, in lock-step: the basic relaxation
  % with the inherited cut multipliers, then rounds of separation and
  % multiplier updates. Every evaluation is a valid bound; the best is kept.
  % The multipliers move along the violations (the gradient of the bound in
  % lambda), projected on lambda >= 0, with the Barzilai-Borwein step of the
  % last two rounds, kept between a quarter and twice the step before: the
  % short solves make the gradients noisy, and a free Barzilai-Borwein step
  % then overshoots every few rounds (measured on g05_60.0: the bound below
  % 537 after 222 rounds instead of 265). After every 20 rounds without a
  % better bound the step is capped at half the step then: the noise, not
  % the distance to the best multipliers, had set its length (g05_80.0: the
  % bound goes on falling where it had stalled).
  function st = bound_nodes(items)
    N = numel(items);
    template = struct('cuts', [], 'lambda', [], 'warm', [], 'X', [], 'b', [], 'bnd', [], 'basic', [], ...
                      'best_lambda', [], 'best_cuts', [], 'best_warm', [], 'best_X', [], ...
                      'prev_cuts', [], 'prev_lambda', [], 'prev_g', [], 'alpha', [], 'since', [], ...
                      'rounds', [], 'stop', [], 'cap', Inf);
    st = repmat(template, 1, N);
    specs = cell(1, N);
    for i = 1:N
      node = items(i).node;
      s = template;
      if opts.cuts
        s.cuts = node.cuts;
        s.lambda = node.lambda;
        if node.depth == 0, s.rounds = opts.cut_rounds; else, s.rounds = opts.node_cut_rounds; end
      else
        s.cuts = zeros(0, 11);
        s.lambda = zeros(0, 1);
        s.rounds = 0;
      end
      s.warm = node.warm;
      s.X = []; s.b = -Inf; s.bnd = -Inf; s.basic = -Inf;
      s.best_lambda = s.lambda; s.best_cuts = s.cuts; s.best_warm = []; s.best_X = [];
      s.prev_cuts = zeros(0, 11); s.prev_lambda = []; s.prev_g = []; s.alpha = 0; s.since = 0;
      s.stop = false;
      s.cap = Inf;
      st(i) = s;
      specs{i} = spec(items(i), s.cuts, s.lambda, s.warm);
    end
    R = solve_many(specs, opts.node_max_itr);
    for i = 1:N
      st(i).b = R(i).b; st(i).X = R(i).X; st(i).warm = R(i).w;
      st(i).basic = R(i).b; st(i).bnd = R(i).b;
      st(i).best_warm = R(i).w; st(i).best_X = R(i).X;
      if items(i).node.depth == 0
        round_node(items(i), R(i).X, 256);   % a first best value, so that the cuts can prune
      end
    end

    max_rounds = max([st.rounds, 0]);
    for r = 1:max_rounds
      which = [];
      specs = {};
      for i = 1:N
        s = st(i);
        if s.stop, continue; end
        patience = max(10, ceil(s.rounds / 5));   % rounds without a better bound before giving up
        if r > s.rounds || prunes(s.bnd) || ~all(isfinite(s.X(:))) || s.since >= patience || ...
           toc(t0) >= opts.max_time || interrupted
          st(i).stop = true;
          continue;
        end
        it = items(i);
        m = it.m;
        % violations of the present cuts and new ones, in the +-1 form
        Tn = [2 * speye(m), -ones(m, 1); sparse(1, m), 1];
        Yf = full(Tn * s.X * Tn');
        Yfull = full_y(s.X, it.P, k);
        g = violation(Yfull, s.cuts);
        newc = separate(Yf, [it.free; n], 3 * m, opts.cuts >= 2);
        if ~isempty(newc) && ~isempty(s.cuts)
          newc = newc(~ismember(newc, s.cuts, 'rows'), :);
        end
        s.cuts = [s.cuts; newc];
        s.lambda = [s.lambda; zeros(size(newc, 1), 1)];
        g = [g; violation(Yfull, newc)];
        g(s.lambda <= 0 & g < 0) = 0;
        if ~any(g)
          if r == 1 && isempty(s.cuts)
            st(i).stop = true;            % the full solve of the node has nothing to cut
            continue;
          end
          % a brief solve may show no violation: the same multipliers, the solve goes on
          st(i) = s;
          which(end + 1) = i;
          specs{end + 1} = spec(it, s.cuts, s.lambda, s.warm);
          continue;
        end
        if ~isempty(s.prev_cuts)
          [common, where] = ismember(s.cuts, s.prev_cuts, 'rows');
          sv = s.lambda(common) - s.prev_lambda(where(common));
          yv = s.prev_g(where(common)) - g(common);
          sy = sv' * yv;
          if sy > 0
            s.alpha = min(max((sv' * sv) / sy, s.alpha / 4), s.alpha * 2);
          else
            s.alpha = s.alpha * 2;
          end
        else
          % first step: half the Polyak step towards the value that prunes
          target = best - step;
          s.alpha = 0.5 * max(target - s.b, 1e-6 * max(1, abs(target))) / (g' * g);
        end
        s.alpha = min(s.alpha, s.cap);
        s.prev_cuts = s.cuts;
        s.prev_lambda = s.lambda;
        s.prev_g = g;
        s.lambda = max(0, s.lambda + s.alpha * g);
        keepc = s.lambda > 0;             % cuts without weight are dropped
        s.cuts = s.cuts(keepc, :);
        s.lambda = s.lambda(keepc);
        st(i) = s;
        which(end + 1) = i;
        specs{end + 1} = spec(it, s.cuts, s.lambda, s.warm);
      end
      if isempty(which)
        break;
      end
      R = solve_many(specs, opts.round_itr);
      for q = 1:numel(which)
        i = which(q);
        st(i).b = R(q).b;
        st(i).X = R(q).X;
        if all(isfinite(R(q).X(:)))
          st(i).warm = R(q).w;
        end
        if opts.verbose >= 3
          fprintf('  node %d round %d: %d cuts, bound %.8g, step %.3g\n', i, r, size(st(i).cuts, 1), ...
                  R(q).b, st(i).alpha);
        end
        if R(q).b > st(i).bnd + 1e-6 * max(1, abs(st(i).bnd))
          st(i).bnd = R(q).b;
          st(i).best_lambda = st(i).lambda;
          st(i).best_cuts = st(i).cuts;
          st(i).best_warm = R(q).w;
          st(i).best_X = R(q).X;
          st(i).since = 0;
        else
          st(i).since = st(i).since + 1;
          if mod(st(i).since, 20) == 0
            st(i).cap = st(i).alpha / 2;   % 20 rounds without a better bound: shorter steps
          end
        end
      end
    end

    % the rounds solve briefly; the best and the last multipliers get a full solve
    last = st;
    for i = 1:N
      keepc = st(i).best_lambda > 0;
      st(i).cuts = st(i).best_cuts(keepc, :);
      st(i).lambda = st(i).best_lambda(keepc);
      st(i).warm = st(i).best_warm;
      st(i).X = st(i).best_X;
    end
    for pass = 1:2
      which = [];
      specs = {};
      for i = 1:N
        if st(i).rounds == 0 || prunes(st(i).bnd) || interrupted || toc(t0) >= opts.max_time, continue; end
        if pass == 1
          if isempty(st(i).cuts), continue; end
          specs{end + 1} = spec(items(i), st(i).cuts, st(i).lambda, st(i).warm);
        else
          if isempty(last(i).cuts) || isequal(last(i).lambda, last(i).best_lambda), continue; end
          keepc = last(i).lambda > 0;
          specs{end + 1} = spec(items(i), last(i).cuts(keepc, :), last(i).lambda(keepc), last(i).warm);
        end
        which(end + 1) = i;
      end
      if isempty(which), continue; end
      R = solve_many(specs, opts.node_max_itr);
      for q = 1:numel(which)
        i = which(q);
        if R(q).b > st(i).bnd && all(isfinite(R(q).X(:)))
          st(i).bnd = R(q).b;
          st(i).X = R(q).X;
          st(i).warm = R(q).w;
          if pass == 2
            keepc = last(i).lambda > 0;
            st(i).cuts = last(i).cuts(keepc, :);
            st(i).lambda = last(i).lambda(keepc);
          end
        end
      end
    end
  end

  % The problem of one evaluation at a node for multipliers lambda of the
  % cuts: the cost P'(C - Tm' A Tm)P (its constant corner taken out), and the
  % allowance for the rounding of the folded cost: with |X(i,j)| <= 1 on the
  % feasible set, no more than the sum of the entries' rounding errors, each
  % at most (terms summed) u (sum of their sizes).
  function sp = spec(it, cuts, lambda, warm)
    m = it.m;
    terms = n^2 + 3 * n + 8;   % the most terms a folded entry sums (the corner: n^2)
    if isempty(cuts)
      Cmod = Cfull;
      absC = abs(Cfull);
    else
      A = cut_matrix(cuts, lambda, n);
      Cmod = Cfull - full(Tm' * A * Tm);
      absC = abs(Cfull) + full(abs(Tm') * abs(A) * abs(Tm));
      terms = terms + nnz(A);
    end
    Cn = full(it.P' * Cmod * it.P);
    sp.const = Cn(m + 1, m + 1);
    Cn(m + 1, m + 1) = 0;
    sp.Cn = Cn;
    if isempty(cuts), sp.lam_sum = 0; else, sp.lam_sum = lambda(:)' * cuts(:, 11); end   % sum of lambda_j q_j
    sp.allowance = 4 * terms * eps * (sum(absC(:)) + abs(sp.const) + sp.lam_sum);
    sp.warm = warm;
    sp.m = m;
  end

  % Certified bounds for several problems: the plug-in's bound on min <Cn, X>
  % over the basic relaxation, plus the constant, minus sum(lambda_j q_j) and the
  % allowance. The solves run in pieces (node_itr iterations, then twice as
  % many each time) and each stops as soon as its bound prunes its node or
  % the time is up (the bound of a solve cut short is still certified).
  function R = solve_many(specs, max_itr)
    N = numel(specs);
    R = struct('b', cell(1, N), 'X', cell(1, N), 'w', cell(1, N));
    X0 = cell(1, N);
    o = cell(1, N);
    total = zeros(1, N);
    active = true(1, N);
    for i = 1:N
      sp = specs{i};
      o{i} = plug;
      o{i}.mxitr = min(opts.node_itr, max_itr);
      if isempty(sp.warm)
        X0{i} = eye(sp.m + 1);
      else
        X0{i} = sp.warm.X;
        o{i}.y0 = sp.warm.y;
        o{i}.S0 = sp.warm.S;
        o{i}.Z0 = sp.warm.Z;
        o{i}.mu = sp.warm.mu;
      end
      R(i).b = -Inf;
      R(i).X = X0{i};
      R(i).w = sp.warm;
    end
    while any(active)
      ids = find(active);
      outs = run_solves(X0(ids), cellfun(@(s) s.Cn, specs(ids), 'UniformOutput', false), o(ids));
      for q = 1:numel(ids)
        i = ids(q);
        sp = specs{i};
        out = outs{q};
        if isempty(out)                    % the solve failed: no bound from it
          R(i).X = NaN(sp.m + 1);
          active(i) = false;
          continue;
        end
        info = out.info;
        if strcmp(info.exit, 'interrupted')
          interrupted = true;
        end
        tree.solves = tree.solves + 1;
        total(i) = total(i) + info.itr;
        tree.itr = tree.itr + info.itr;
        R(i).X = out.X;
        nb = info.bound;
        if isfinite(nb)
          nb = nb + sp.const - sp.lam_sum;
          nb = nb - sp.allowance - 4 * eps * (abs(info.bound) + abs(sp.const) + sp.lam_sum);
          R(i).b = max(R(i).b, nb);
        end
        if all(isfinite(out.X(:))) && all(isfinite(out.S(:))) && all(isfinite(out.Z(:)))
          R(i).w = struct('X', out.X, 'S', out.S, 'Z', out.Z, 'y', out.y(:), 'mu', info.mu);
        end
        if prunes(R(i).b) || ~strcmp(info.exit, 'exceed max iteration') || total(i) >= max_itr || ...
           interrupted || toc(t0) >= opts.max_time
          active(i) = false;
          continue;
        end
        o{i}.mxitr = min(2 * o{i}.mxitr, max_itr - total(i));   % longer pieces as the solve goes on
        X0{i} = out.X;
        o{i}.y0 = out.y(:);
        o{i}.S0 = out.S;
        o{i}.Z0 = out.Z;
        o{i}.mu = info.mu;
      end
    end
  end

  % The solves themselves: in worker threads when there are several, more
  % than one thread and the order is large enough for a thread to pay (from
  % 24), else one after the other; a solve that fails gives [].
  function outs = run_solves(X0s, Cs, os)
    N = numel(X0s);
    outs = cell(1, N);
    if N > 1 && threads > 1 && have_batch && size(X0s{1}, 1) >= 24
      try
        out = ozmirel_biq_batch(struct('X0', X0s, 'C', Cs, 'opts', os), min(threads, N));
        for i = 1:N
          outs{i} = out(i);
        end
        return;
      catch
        % one of them failed: each on its own below, so the others still count
      end
    end
    for i = 1:N
      try
        [X, S, y, Z, info] = ozmirel_biq(X0s{i}, Cs{i}, os{i});
        outs{i} = struct('X', X, 'S', S, 'y', y, 'Z', Z, 'info', info);
      catch
        outs{i} = [];
      end
    end
  end
end

function r = ifelse(c, a, b)
  if c, r = a; else, r = b; end
end

% Cores minus the one-minute load average (this process counted as free), at
% least one; all cores where the load is unknown.
function free = free_cores()
  cores = nproc();
  free = cores;
  fid = fopen('/proc/loadavg', 'r');
  if fid < 0, return; end
  load = fscanf(fid, '%f', 1);
  fclose(fid);
  if ~isempty(load) && isfinite(load)
    free = max(1, min(cores, floor(cores - load + 1)));
  end
end

% The +-1 form of the full-order X of a node (its fixed variables filled in).
function Y = full_y(X, P, k)
  Xf = full(P * X * P');
  Tf = [2 * speye(k), -ones(k, 1); sparse(1, k), 1];
  Y = full(Tf * Xf * Tf');
end

% Cuts are hypermetric inequalities of the +-1 form: for vertices v (3 or 5
% of them, the homogenising one among them possibly) and signs b of +-1,
%   sum over pairs i < j of b_i b_j Y(v_i, v_j) >= -q,   q = 1 (triangles), 2 (pentagons),
% valid for every Y = s s' with s in {-1, 1}^n. Rows of cuts: v1..v5 (0 where
% unused), b1..b5 (0 where unused), q; vertices ascending, b1 = 1.
function P = cut_pairs()
  P = [1 2; 1 3; 1 4; 1 5; 2 3; 2 4; 2 5; 3 4; 3 5; 4 5];
end

% How far each cut is violated by Y (positive: violated).
function g = violation(Y, cuts)
  if isempty(cuts), g = zeros(0, 1); return; end
  n = size(Y, 1);
  g = -cuts(:, 11);
  P = cut_pairs();
  for p = 1:rows(P)
    w = cuts(:, 5 + P(p, 1)) .* cuts(:, 5 + P(p, 2));
    use = w ~= 0;
    if ~any(use), continue; end
    a = cuts(use, P(p, 1));
    b = cuts(use, P(p, 2));
    g(use) = g(use) - w(use) .* Y(a + (b - 1) * n);
  end
end

% A = sum_j lambda_j A_j, A_j the symmetric matrix with <A_j, Y> the left side of cut j.
function A = cut_matrix(cuts, lambda, n)
  I = []; J = []; V = [];
  P = cut_pairs();
  for p = 1:rows(P)
    w = cuts(:, 5 + P(p, 1)) .* cuts(:, 5 + P(p, 2));
    use = w ~= 0;
    a = cuts(use, P(p, 1));
    b = cuts(use, P(p, 2));
    v = w(use) .* lambda(use) / 2;
    I = [I; a; b]; J = [J; b; a]; V = [V; v; v];
  end
  A = sparse(I, J, V, n, n);
end

% The most violated cuts of Y (the +-1 form of a node, order N = m+1), by
% more than 1e-3: at most count triangles (all of them looked at) and, with
% pent, at most count pentagons, each made of one of the most violated
% triangles and a pair of other vertices (all pairs, all signs). idx maps
% the node's indices to the full ones.
function cuts = separate(Y, idx, count, pent)
  N = size(Y, 1);
  signs = [1 1; 1 -1; -1 1; -1 -1];   % b2, b3 of the four triangles on a < b < c (b1 = 1)
  % every triple a < b < c, in blocks of first vertices a (at most about
  % 2e6 triples at once), each in the order a, then c, then b
  cand = zeros(0, 7);                 % a b c b2 b3 violation sign-number
  a = 1;
  while a <= N - 2
    last = a;
    tri = (N - a) * (N - a - 1) / 2;
    while last < N - 2 && tri + (N - last - 1) * (N - last - 2) / 2 <= 2e6
      last = last + 1;
      tri = tri + (N - last) * (N - last - 1) / 2;
    end
    [A, B, C] = triples(a, last, N);
    Yab = Y(A + (B - 1) * N);
    Yac = Y(A + (C - 1) * N);
    Ybc = Y(B + (C - 1) * N);
    for p = 1:4
      sb = signs(p, 1); sc = signs(p, 2);
      V = -1 - (sb * Yab + sc * Yac + sb * sc * Ybc);
      q = find(V > 1e-3);
      if isempty(q), continue; end
      K = numel(q);
      cand = [cand; A(q), B(q), C(q), sb(ones(K, 1)), sc(ones(K, 1)), V(q), p(ones(K, 1))];
    end
    a = last + 1;
  end
  % the most violated first; among equal violations by a, the signs, c, b
  if ~isempty(cand)
    cand = sortrows(cand, [1 7 3 2]);
    cand = cand(:, 1:6);
  end
  if isempty(cand), cuts = zeros(0, 11); return; end
  [~, o] = sort(cand(:, 6), 'descend');
  cand = cand(o(1:min(count, end)), :);
  T = size(cand, 1);
  cuts = [idx(cand(:, 1)), idx(cand(:, 2)), idx(cand(:, 3)), zeros(T, 2), ...
          ones(T, 1), cand(:, 4), cand(:, 5), zeros(T, 2), ones(T, 1)];
  cuts = reshape(cuts, [], 11);
  if ~pent || N < 5, return; end

  pc = zeros(0, 11);                  % five local vertices, five signs, violation
  [D, E] = find(triu(true(N), 1));
  for t = 1:min(T, 40)
    a = cand(t, 1); b = cand(t, 2); c = cand(t, 3);
    sb = cand(t, 4); sc = cand(t, 5);
    base = sb * Y(a, b) + sc * Y(a, c) + sb * sc * Y(b, c);
    other = D ~= a & D ~= b & D ~= c & E ~= a & E ~= b & E ~= c;
    d = D(other); e = E(other);
    ld = Y(d, a) + sb * Y(d, b) + sc * Y(d, c);
    le = Y(e, a) + sb * Y(e, b) + sc * Y(e, c);
    de = Y(d + (e - 1) * N);
    for sd = [-1 1]
      for se = [-1 1]
        v = -2 - (base + sd * ld + se * le + sd * se * de);
        q = find(v > 1e-3);
        if isempty(q), continue; end
        if numel(q) > count
          [~, o] = sort(v(q), 'descend');
          q = q(o(1:count));
        end
        K = numel(q);
        pc = [pc; repmat([a b c], K, 1), d(q), e(q), repmat([1 sb sc sd se], K, 1), v(q)];
      end
    end
    if size(pc, 1) > 4 * count
      [~, o] = sort(pc(:, 11), 'descend');
      pc = pc(o(1:count), :);
    end
  end
  if isempty(pc), return; end
  % vertices ascending with their signs, the first sign +1; one row per cut
  [vs, o] = sort(pc(:, 1:5), 2);
  sg = pc(:, 6:10);
  sg = sg(sub2ind(size(sg), repmat((1:size(pc, 1))', 1, 5), o));
  sg = sg .* sg(:, 1);
  [~, u] = unique([vs, sg], 'rows', 'first');
  pc = [vs(u, :), sg(u, :), pc(u, 11)];
  [~, o] = sort(pc(:, 11), 'descend');
  pc = pc(o(1:min(count, end)), :);
  K = size(pc, 1);
  pcuts = [reshape(idx(pc(:, 1:5)), K, 5), pc(:, 6:10), 2 * ones(K, 1)];
  cuts = [cuts; pcuts];
end

% The triples a < b < c with a from first to last (vertices 1..N) as columns
% A, B, C: a ascending, for each a the pairs b < c with c the slower index.
% The last set of a whole order is kept, as the rounds of a node ask for it
% again and again.
function [A, B, C] = triples(first, last, N)
  persistent key keptA keptB keptC
  if isequal(key, [first, last, N])
    A = keptA; B = keptB; C = keptC;
    return;
  end
  parts = cell(3, last - first + 1);
  for a = first:last
    [bl, cl] = find(triu(true(N - a), 1));
    parts{1, a - first + 1} = a * ones(numel(bl), 1);
    parts{2, a - first + 1} = a + bl;
    parts{3, a - first + 1} = a + cl;
  end
  A = vertcat(parts{1, :});
  B = vertcat(parts{2, :});
  C = vertcat(parts{3, :});
  if first == 1 && last == N - 2
    key = [first, last, N];
    keptA = A; keptB = B; keptC = C;
  end
end
