function out = bench_robust(action, varargin)
%BENCH_ROBUST  Robustness sweep of the front door's defaults on classes outside the corpus.
%   bench_robust('all', csv, md)   every case, PAR (environment, default 4) at a
%                                  time, each in its own octave-cli with one BLAS
%                                  thread; rows to csv, the tables to md
%   bench_robust('all', csv, md, pattern)   only the cases whose name matches
%                                  the regular expression pattern
%   names = bench_robust('list')   the case names
%   row = bench_robust('run', name, csv)   one case; its row appended to csv
%   bench_robust('report', csv, md)        the tables from the rows
% Every case builds a seeded instance, solves it through the front door
% (ozmirel.theta, .thetaplus, .maxcut, .biq, .fap) with no option (theta and
% theta-plus take 'n'), and compares the value with an outside reference: a
% closed form, else csdp and sdpa agreeing within 1e-6 relative on the SDPA
% form of corpus_sdpa (bench_peer, one thread each), with brute force on
% tiny BIQ and max-cut instances as a one-sided check (the relaxation bounds
% the optimum). The start cases solve through the plug-in with
% ozmirel.options(family) and a given X0 (random symmetric at 1e-6, 1, 1e3,
% 1e6; 1e6 R R'/N; 1e6 I; -I; a +-1 diagonal), or through the front door with 'start', res of a
% different instance of the same order.
% A row is a FAULT when the value is more than 1e-5 (relative) from the
% reference, the certified bound lies on the wrong side of it, the exit is
% not "optimal" (FAP without a strictly feasible X excepted, corpus_slater,
% unless it hit mxitr), the call raised an error, or the case left no row (a crash).
% Rows: name, family, class, n, size (edges; BIQ k+1; FAP n + pairs), exit,
% itr, seconds, value, reference, source, relerr, bound, bdist (the bound's
% signed distance to the reference, >= 0 on the correct side), fault.
% Needs build/mex, bench/corpus and bench/octave on the path, e.g.
%   octave-cli --path build/mex --path bench/corpus --path bench/octave \
%     --eval "bench_robust('all', 'bench/results/raw/robust.csv', 'bench/results/robust.md')"
% (about 3.5 minutes at PAR 4). The report keeps a hand-written part of md:
% everything from a line '## Minimal reproductions' on.
  switch action
    case 'list'
      out = {case_table().name};
    case 'run'
      out = run_case(varargin{1}, varargin{2});
    case 'report'
      report(varargin{:});
    case 'all'
      run_all(varargin{:});
    otherwise
      error('bench_robust: unknown action %s', action);
  end
end

% ---------------------------------------------------------------------------
% The cases: name, family, class and a builder of the problem.
function T = case_table()
  T = struct('name', {}, 'fam', {}, 'cls', {}, 'make', {}, 'start', {}, 'other', {});
  add = @(T, fam, cls, name, make) [T, struct('name', [fam '/' name], 'fam', fam, 'cls', cls, ...
                                              'make', make, 'start', '', 'other', [])];
  for fam = {'theta', 'thetaplus'}
    f = fam{1}; tp = strcmp(f, 'thetaplus');
    for n = [5 40 150]
      T = add(T, f, 'complete K_n', sprintf('K%d', n), @() closed_graph(n, complete(n), 1));
      T = add(T, f, 'empty graph', sprintf('empty%d', n), @() closed_graph(n, zeros(0, 2), n));
    end
    parts = {[2 3 4], [5 5 5], [10 20 30], [1 1 40], [25 25 25 25]};
    for p = parts
      T = add(T, f, 'complete multipartite', ['Kpart' sprintf('_%d', p{1})], ...
              @() closed_graph(sum(p{1}), multipartite(p{1}), max(p{1})));
    end
    sizes = {[3 3 3], [1 5 10 20], ones(1, 30), [7 7 7 7 7 7 7 7], [2 40 2]};
    for s = sizes
      T = add(T, f, 'union of cliques', ['cliques' sprintf('_%d', s{1}(1:min(end, 4))) sprintf('_x%d', numel(s{1}))], ...
              @() closed_graph(sum(s{1}), multipartite_complement(s{1}), numel(s{1})));
    end
    for n = [6 30 100]
      T = add(T, f, 'K_n minus a perfect matching', sprintf('cocktail%d', n), ...
              @() closed_graph(n, cocktail(n), 2));
    end
    for n = [6 9 30 51]
      m = n - 1;
      if mod(m, 2) == 0 || tp, v = max(1, cycle_theta(m)); else, v = cycle_theta(m); end
      if tp && mod(m, 2) == 1
        T = add(T, f, 'wheel', sprintf('wheel%d', n), @() peer_graph(f, n, wheel(n)));
      else
        T = add(T, f, 'wheel', sprintf('wheel%d', n), @() closed_graph(n, wheel(n), v));
      end
    end
    for mk = [3 5; 3 20; 5 8; 11 4]'
      T = add(T, f, 'windmill', sprintf('windmill%d_%d', mk(1), mk(2)), ...
              @() closed_graph(1 + mk(2) * (mk(1) - 1), windmill(mk(1), mk(2)), mk(2)));
    end
    for ns = [20 1; 80 2; 300 3]'
      T = add(T, f, 'tree', sprintf('tree%d_s%d', ns(1), ns(2)), @() bipartite_graph(tree_graph(ns(1), ns(2))));
    end
    T = add(T, f, 'path and star', 'path50', @() bipartite_graph({50, [(1:49)', (2:50)']}));
    T = add(T, f, 'path and star', 'star60', @() bipartite_graph({60, [ones(59, 1), (2:60)']}));
    T = add(T, f, 'forest', 'forest_s4', @() bipartite_graph(forest_graph([10 25 40 3 1 1], 4)));
    for abp = [10 15 0.3 1; 30 30 0.1 2; 40 60 0.05 3; 20 80 0.5 4]'
      T = add(T, f, 'random bipartite', sprintf('bip%d_%d_s%d', abp(1), abp(2), abp(4)), ...
              @() bipartite_graph(random_bipartite(abp(1), abp(2), abp(3), abp(4))));
    end
    T = add(T, f, 'interval graph', 'interval60_s1', @() interval_graph(60, 0.15, 1));
    T = add(T, f, 'interval graph', 'interval150_s2', @() interval_graph(150, 0.05, 2));
    T = add(T, f, 'split graph', 'split20_30_s1', @() split_graph(20, 30, 0.3, 1));
    T = add(T, f, 'split graph', 'split40_10_s2', @() split_graph(40, 10, 0.8, 2));
    T = add(T, f, 'line graph of bipartite', 'lineK4_7', @() line_bipartite(4, 7, 1, 0));
    T = add(T, f, 'line graph of bipartite', 'linebip8_10_s1', @() line_bipartite(8, 10, 0.4, 1));
    for n = [7 15 41]
      T = add(T, f, 'complement of a cycle', sprintf('cocycle%d', n), ...
              @() closed_graph(n, complement_edges(n, [(1:n)', [2:n 1]']), co_cycle_theta(n, tp)));
    end
    % graphs with many isolated vertices and unions of different classes
    T = add(T, f, 'many isolated vertices', 'K5_iso300', @() closed_graph(305, complete(5), 301));
    T = add(T, f, 'many isolated vertices', 'C7_iso150', ...
            @() closed_graph(157, [(1:7)', [2:7 1]'], 150 + cycle_theta(7)));
    T = add(T, f, 'tiny graph', 'n1', @() closed_graph(1, zeros(0, 2), 1));
    T = add(T, f, 'tiny graph', 'n2_empty', @() closed_graph(2, zeros(0, 2), 2));
    T = add(T, f, 'tiny graph', 'n2_edge', @() closed_graph(2, [1 2], 1));
    T = add(T, f, 'tiny graph', 'n3_path', @() closed_graph(3, [1 2; 2 3], 2));
    T = add(T, f, 'disjoint union of classes', 'union_mixed', @() union_mixed(tp));
    % peers
    T = add(T, f, 'random geometric', 'geo60_s1', @() peer_graph(f, 60, geometric(60, 0.25, 1)));
    T = add(T, f, 'Barabasi-Albert', 'ba60_2_s1', @() peer_graph(f, 60, barabasi(60, 2, 1)));
    T = add(T, f, 'planted stable set in G(n,1/2)', 'plant40_12_s1', @() peer_graph(f, 40, planted(40, 12, 1)));
    T = add(T, f, 'line graph', 'lineG12_5_s1', @() peer_graph(f, [], line_graph_of(gnp(12, 0.5, 1))));
    T = add(T, f, 'complement of a sparse graph', 'coG60_3_s1', ...
            @() peer_graph(f, 60, complement_edges(60, gnp(60, 3 / 60, 1))));
    T = add(T, f, 'G(n, c/n) plus isolated vertices', 'G30_3_iso100_s2', ...
            @() isolated_peer(f, 30, 100, gnp(30, 0.3, 2)));
    if ! tp
      % the theta-plus peers hold a dense matrix of the non-edges' order: these only for theta
      T = add(T, f, 'random geometric', 'geo150_s2', @() peer_graph(f, 150, geometric(150, 0.12, 2)));
      T = add(T, f, 'random geometric', 'geo400_s3', @() peer_graph(f, 400, geometric(400, 0.06, 3)));
      T = add(T, f, 'Barabasi-Albert', 'ba600_2_s3', @() peer_graph(f, 600, barabasi(600, 2, 3)));
      T = add(T, f, 'Barabasi-Albert', 'ba300_3_s2', @() peer_graph(f, 300, barabasi(300, 3, 2)));
      T = add(T, f, 'planted stable set in G(n,1/2)', 'plant100_25_s2', @() peer_graph(f, 100, planted(100, 25, 2)));
      T = add(T, f, 'complement of a sparse graph', 'coG200_2_s2', ...
              @() peer_graph(f, 200, complement_edges(200, gnp(200, 2 / 200, 2))));
      T = add(T, f, 'line graph', 'lineG20_3_s2', @() peer_graph(f, [], line_graph_of(gnp(20, 0.3, 2))));
      for nc = [200 2; 200 5; 300 3; 400 2; 400 3; 400 4; 600 2; 600 3; 600 4; 600 5]'
        T = add(T, f, 'sparse G(n, c/n)', sprintf('G%d_c%d', nc(1), nc(2)), ...
                @() peer_graph(f, nc(1), gnp(nc(1), nc(2) / nc(1), nc(1) + nc(2))));
      end
    else
      T = add(T, f, 'sparse G(n, c/n)', 'G60_c3', @() peer_graph(f, 60, gnp(60, 3 / 60, 63)));
    end
    % small sparse graphs, where theta-plus may lie strictly below theta
    for cs = [2 1; 3 2; 4 3; 5 4; 3 5; 3 6]'
      T = add(T, f, 'sparse G(60, c/60)', sprintf('G60_c%d_s%d', cs(1), cs(2)), ...
              @() peer_graph(f, 60, gnp(60, cs(1) / 60, 100 + cs(2))));
    end
  end
  % ---- max-cut ---------------------------------------------------------------------
  f = 'maxcut';
  for n = [3 20 61 150]
    T = add(T, f, 'complete, weights 1', sprintf('K%d', n), @() closed_cut(weights(n, complete(n), 1), n ^ 2 / 4));
  end
  T = add(T, f, 'complete, weights -1', 'K30_neg', @() closed_cut(weights(30, complete(30), -1), 0));
  T = add(T, f, 'no edges', 'empty10', @() closed_cut(zeros(10), 0));
  for s = [1e-8 1e8]
    T = add(T, f, 'weights scaled', sprintf('K40_x%g', s), @() closed_cut(weights(40, complete(40), s), s * 400));
    T = add(T, f, 'weights scaled', sprintf('C31_x%g', s), @() closed_cut(weights(31, cyc(31), s), s * cut_cycle(31)));
    T = add(T, f, 'weights scaled', sprintf('bip20_30_x%g', s), @() bipartite_cut(20, 30, 0.3, 5, s));
  end
  for abp = [10 15 0.5 1; 40 60 0.1 2; 100 100 0.05 3]'
    T = add(T, f, 'bipartite, weights 1..10', sprintf('bip%d_%d_s%d', abp(1), abp(2), abp(4)), ...
            @() bipartite_cut(abp(1), abp(2), abp(3), abp(4), 1));
  end
  T = add(T, f, 'path and star', 'path100', @() closed_cut(weights(100, [(1:99)', (2:100)'], 1), 99));
  T = add(T, f, 'path and star', 'star80', @() closed_cut(weights(80, [ones(79, 1), (2:80)'], 1), 79));
  T = add(T, f, 'tree', 'tree200_s1', @() tree_cut(200, 1));
  T = add(T, f, 'single edge', 'edge2', @() closed_cut([0 3; 3 0], 3));
  T = add(T, f, 'single edge', 'edge_iso10', @() closed_cut(weights(10, [4 7], 2), 2));
  T = add(T, f, 'isolated vertices', 'C9_iso20', @() closed_cut(weights(29, cyc(9), 1), cut_cycle(9)));
  T = add(T, f, 'odd cycle', 'C101', @() closed_cut(weights(101, cyc(101), 1), cut_cycle(101)));
  for nps = [12 0.5 1; 16 0.3 2]'
    T = add(T, f, 'mixed-sign random weights', sprintf('mix%d_s%d', nps(1), nps(3)), ...
            @() peer_cut(mixed_weights(nps(1), nps(2), nps(3)), true));
  end
  for nps = [60 0.2 3; 100 0.05 4; 150 0.5 5]'
    T = add(T, f, 'mixed-sign random weights', sprintf('mix%d_s%d', nps(1), nps(3)), ...
            @() peer_cut(mixed_weights(nps(1), nps(2), nps(3)), false));
  end
  T = add(T, f, 'mixed-sign random weights', 'mix60_s3_x1e-8', @() scaled_peer_cut(mixed_weights(60, 0.2, 3), 1e-8));
  T = add(T, f, 'mixed-sign random weights', 'mix60_s3_x1e8', @() scaled_peer_cut(mixed_weights(60, 0.2, 3), 1e8));
  T = add(T, f, 'mixed-sign random weights', 'mix300_s10', @() peer_cut(mixed_weights(300, 0.1, 10), false));
  T = add(T, f, 'power-law graph, weights 1', 'ba200_2_s4', @() peer_cut(weights(200, barabasi(200, 2, 4), 1), false));
  T = add(T, f, 'random geometric, weights 1', 'geo150_s5', @() peer_cut(weights(150, geometric(150, 0.15, 5), 1), false));
  T = add(T, f, 'negative weights only', 'neg40_s6', @() peer_cut(-abs(mixed_weights(40, 0.3, 6)), false));
  % ---- BIQ -------------------------------------------------------------------------
  f = 'biq';
  for n = [2 10 60 120]
    T = add(T, f, 'all-positive Q', sprintf('pos%d', n), @() closed_biq(positive_q(n, n), [], 0));
    T = add(T, f, 'diagonal Q', sprintf('diag%d', n), @() diagonal_biq(n));
  end
  T = add(T, f, 'rank-one Q = a a''', 'rank1_40', @() rank_one_biq(40, 1));
  T = add(T, f, 'rank-one Q = -a a'', a >= 0', 'rank1neg_40', @() rank_one_biq(40, -1));
  T = add(T, f, 'rank-one Q = -a a'', a >= 0', 'rank1neg_120', @() rank_one_biq(120, -1));
  T = add(T, f, 'rank-one Q = -a a'', a mixed', 'rank1mix_16', @() peer_biq(rank_one_mixed(16), [], true));
  for ns = [2 1; 5 2; 10 3; 16 4; 20 5]'
    T = add(T, f, 'Beasley, brute force', sprintf('b%d_s%d', ns(1), ns(2)), ...
            @() peer_biq(beasley(ns(1), 0.5, ns(2)), [], true));
  end
  T = add(T, f, 'linear costs c', 'bc18_s6', @() peer_biq(beasley(18, 0.3, 6), linear_c(18, 6), true));
  T = add(T, f, 'stable-set QUBO', 'stab20_s1', @() peer_biq(stable_qubo(20, 0.2, 1), [], true));
  T = add(T, f, 'stable-set QUBO', 'stab50_s2', @() peer_biq(stable_qubo(50, 0.1, 2), [], false));
  T = add(T, f, 'Beasley, peers', 'b40_s7', @() peer_biq(beasley(40, 0.3, 7), [], false));
  for s = [1e-9 1e-3 1e3 1e9]
    T = add(T, f, 'costs scaled', sprintf('b20_s5_x%g', s), @() scaled_peer_biq(beasley(20, 0.5, 5), s));
    T = add(T, f, 'costs scaled', sprintf('pos60_x%g', s), @() closed_biq(s * positive_q(60, 60), [], 0));
    T = add(T, f, 'costs scaled', sprintf('rank1neg_40_x%g', s), @() rank_one_biq(40, -s));
  end
  % ---- FAP ----------------------------------------------------------------------------
  f = 'fap';
  T = add(T, f, 'k-colourable, costs on inequality pairs', 'col30_k3_s1', @() colourable_fap(30, 3, 0.3, 0, 0, 1));
  T = add(T, f, 'k-colourable, costs on inequality pairs', 'col60_k5_s2', @() colourable_fap(60, 5, 0.2, 0, 0, 2));
  T = add(T, f, 'k-colourable, equality pairs too', 'col40_k4_eq_s3', @() colourable_fap(40, 4, 0.3, 0.3, 0, 3));
  T = add(T, f, 'bipartite, k = 2, inequalities only', 'bip40_k2_s4', @() colourable_fap(40, 2, 0.2, 0, 0, 4));
  T = add(T, f, 'k >= n (every pair may differ)', 'kbig20_k25_s5', @() colourable_fap(20, 25, 0.6, 0, 0, 5));
  T = add(T, f, 'many isolated vertices', 'col20_k3_iso80_s6', @() colourable_fap(20, 3, 0.4, 0, 80, 6));
  T = add(T, f, 'costs scaled', 'col30_k3_s1_x1e-9', @() scale_fap(colourable_fap(30, 3, 0.3, 0, 0, 1), 1e-9));
  T = add(T, f, 'costs scaled', 'col30_k3_s1_x1e9', @() scale_fap(colourable_fap(30, 3, 0.3, 0, 0, 1), 1e9));
  T = add(T, f, 'C <= 0 everywhere', 'neg30_k4_s7', @() negative_fap(30, 4, 0.3, 7));
  T = add(T, f, 'C = 0', 'zero25_k3_s8', @() zero_fap(25, 3, 0.3, 8));
  T = add(T, f, 'mixed-sign costs, peers', 'mixc30_k3_s9', @() mixed_fap(30, 3, 0.3, 0.1, 9, true));
  T = add(T, f, 'mixed-sign costs, peers', 'mixc50_k4_s12', @() mixed_fap(50, 4, 0.2, 0.2, 12, true));
  T = add(T, f, 'equality k-clique, not reducible', 'mixc30_k3_s9_raw', @() mixed_fap(30, 3, 0.3, 0.1, 9, false));
  T = add(T, f, 'k-colourable, costs on inequality pairs', 'col100_k4_s13', @() colourable_fap(100, 4, 0.1, 0, 0, 13));
  T = add(T, f, 'mixed-sign costs, peers', 'mixc40_k2_s10', @() mixed_fap(40, 2, 0.2, 0, 10, true));
  % ---- starting points --------------------------------------------------------------
  starts = {'x1e-6', 'x1', 'x1e3', 'x1e6', 'psd1e6', 'I1e6', 'negI', 'pm1diag', 'other'};
  bases = {'theta', 'geo60_s1', @() peer_graph('theta', 60, geometric(60, 0.25, 1)), ...
           @() peer_graph('theta', 60, geometric(60, 0.25, 5));
           'thetaplus', 'Kpart_5_5_5', @() closed_graph(15, multipartite([5 5 5]), 5), ...
           @() closed_graph(15, cocktail(15 - 1), 2);
           'maxcut', 'mix60_s3', @() peer_cut(mixed_weights(60, 0.2, 3), false), ...
           @() peer_cut(mixed_weights(60, 0.2, 8), false);
           'biq', 'b40_s7', @() peer_biq(beasley(40, 0.3, 7), [], false), ...
           @() peer_biq(beasley(40, 0.3, 8), [], false);
           'fap', 'col30_k3_s1', @() colourable_fap(30, 3, 0.3, 0, 0, 1), ...
           @() colourable_fap(30, 3, 0.3, 0, 0, 11);
           'theta', 'wheel30', @() closed_graph(30, wheel(30), cycle_theta(29)), ...
           @() closed_graph(30, cocktail(30), 2);
           'thetaplus', 'bip30_30_s2', @() bipartite_graph(random_bipartite(30, 30, 0.1, 2)), ...
           @() bipartite_graph(random_bipartite(30, 30, 0.1, 7));
           'maxcut', 'K20', @() closed_cut(weights(20, complete(20), 1), 100), ...
           @() peer_cut(mixed_weights(20, 0.5, 9), false);
           'biq', 'b20_s5', @() peer_biq(beasley(20, 0.5, 5), [], true), ...
           @() peer_biq(beasley(20, 0.5, 6), [], false);
           'fap', 'mixc50_k4_s12', @() mixed_fap(50, 4, 0.2, 0.2, 12, true), ...
           @() colourable_fap(50, 4, 0.2, 0, 0, 14)};
  for b = 1:rows(bases)
    for s = starts
      T(end + 1) = struct('name', sprintf('%s/%s_start_%s', bases{b, 1}, bases{b, 2}, s{1}), ...
                          'fam', bases{b, 1}, 'cls', ['start ' s{1}], ...
                          'make', bases{b, 3}, 'start', s{1}, 'other', bases{b, 4});
    end
  end
end

% ---------------------------------------------------------------------------
% One case: build, reference, solve, verdict.
function row = run_case(name, csv)
  T = case_table();
  c = T(strcmp({T.name}, name));
  if isempty(c), error('bench_robust: no case %s', name); end
  row = struct('name', name, 'fam', c.fam, 'cls', c.cls, 'n', NaN, 'size', NaN, 'exit', '', ...
               'itr', NaN, 'seconds', NaN, 'value', NaN, 'ref', NaN, 'source', '', 'relerr', NaN, ...
               'bound', NaN, 'bdist', NaN, 'fault', '');
  try
    p = c.make();
    if any(strcmp(c.fam, {'theta', 'thetaplus'})), p.fam = c.fam; end
    row.n = p.n; row.size = p.size;
    p = reference(p);
    row.ref = p.ref; row.source = p.source;
    [row.value, row.bound, row.exit, row.itr, row.seconds] = solve(p, c);
    row = verdict(row, p);
  catch err
    row.fault = ['error: ' strrep(err.message, sprintf('\n'), ' ')];
  end
  write_row(csv, row);
  fprintf('%s: %s itr %d, %.10g (ref %.10g, %s) err %.1e %s\n', name, row.exit, row.itr, ...
          row.value, row.ref, row.source, row.relerr, row.fault);
end

function [value, bound, ex, itr, sec] = solve(p, c)
  warning('off', 'ozmirel:notConverged');
  n = p.n;
  if isempty(c.start)
    t = tic;
    switch p.fam
      case 'theta',     [value, res] = ozmirel.theta(p.E, 'n', n);
      case 'thetaplus', [value, res] = ozmirel.thetaplus(p.E, 'n', n);
      case 'maxcut',    [value, res] = ozmirel.maxcut(p.W);
      case 'biq',       [value, res] = ozmirel.biq(p.Q, p.c);
      case 'fap',       [value, res] = ozmirel.fap(n, p.k, p.EE, p.EI, p.C);
    end
    sec = toc(t);
    bound = res.bound; ex = res.exit; itr = res.itr;
    return;
  end
  if strcmp(c.start, 'other')
    % the front door from the result of a different instance of the same order
    q = c.other();
    switch p.fam
      case 'theta',     [~, r0] = ozmirel.theta(q.E, 'n', n);
      case 'thetaplus', [~, r0] = ozmirel.thetaplus(q.E, 'n', n);
      case 'maxcut',    [~, r0] = ozmirel.maxcut(q.W);
      case 'biq',       [~, r0] = ozmirel.biq(q.Q, q.c);
      case 'fap',       [~, r0] = ozmirel.fap(n, q.k, q.EE, q.EI, q.C);
    end
    t = tic;
    switch p.fam
      case 'theta',     [value, res] = ozmirel.theta(p.E, 'n', n, 'start', r0);
      case 'thetaplus', [value, res] = ozmirel.thetaplus(p.E, 'n', n, 'start', r0);
      case 'maxcut',    [value, res] = ozmirel.maxcut(p.W, 'start', r0);
      case 'biq',       [value, res] = ozmirel.biq(p.Q, p.c, 'start', r0);
      case 'fap',       [value, res] = ozmirel.fap(n, p.k, p.EE, p.EI, p.C, 'start', r0);
    end
    sec = toc(t);
    bound = res.bound; ex = res.exit; itr = res.itr;
    return;
  end
  % the plug-in with the front door's option set and a given X0
  o = ozmirel.options(p.fam); o.bound = 1;
  N = n; if strcmp(p.fam, 'biq'), N = n + 1; end
  randn('state', 17);
  R = randn(N);
  switch c.start
    case 'x1e-6',   X0 = 1e-6 * (R + R') / 2;
    case 'x1',      X0 = (R + R') / 2;
    case 'x1e3',    X0 = 1e3 * (R + R') / 2;
    case 'x1e6',    X0 = 1e6 * (R + R') / 2;
    case 'psd1e6',  X0 = 1e6 * (R * R') / N;
    case 'I1e6',    X0 = 1e6 * eye(N);
    case 'negI',    X0 = -eye(N);
    case 'pm1diag', X0 = diag(1 - 2 * mod(1:N, 2));
  end
  inst = peer_inst(p);
  t = tic;
  switch p.fam
    case 'theta'
      [~, ~, ~, info] = ozmirel_theta(n, rows(p.E) + 1, X0, p.E, o); sg = -1;
    case 'thetaplus'
      [~, ~, ~, ~, info] = ozmirel_thetaplus(n, rows(p.E) + 1, X0, p.E, o); sg = -1;
    case 'maxcut'
      [~, ~, ~, info] = ozmirel_maxcut(X0, p.W, o); sg = -1;
    case 'biq'
      [~, ~, ~, ~, info] = ozmirel_biq(X0, inst.C, o); sg = 1;
    case 'fap'
      lin = @(P) (P(:, 1) - 1) + n * (P(:, 2) - 1) + 1;
      [~, ~, ~, info] = ozmirel_fap(n, n + inst.mE + inst.mI, p.k, inst.mE, inst.mI, X0, inst.C, ...
                                    [lin(inst.EE); lin(inst.EI)], o); sg = 1;
  end
  sec = toc(t);
  value = sg * info.pobj; bound = sg * info.bound; ex = info.exit; itr = info.itr;
end

function row = verdict(row, p)
  den = max(abs(p.ref), p.scale);
  row.relerr = abs(row.value - p.ref) / den;
  side = 1; if any(strcmp(p.fam, {'biq', 'fap'})), side = -1; end
  row.bdist = side * (row.bound - p.ref) / den;
  slack = 1e-9; if strcmp(p.source, 'peers'), slack = 1e-6; end
  why = {};
  slater = true;
  if strcmp(p.fam, 'fap'), slater = corpus_slater(peer_inst(p)); end
  if ! strcmp(row.exit, 'optimal') && (slater || strcmp(row.exit, 'exceed max iteration'))
    why{end + 1} = ['exit ' row.exit];
  end
  if isnan(p.ref)
    why{end + 1} = 'no reference';
  else
    if ! (row.relerr <= 1e-5), why{end + 1} = sprintf('rel. error %.1e', row.relerr); end
    if ! (row.bdist >= -slack), why{end + 1} = sprintf('bound on the wrong side (%.1e)', row.bdist); end
  end
  if isfield(p, 'brute') && ! isnan(p.brute)
    % the relaxation bounds the optimum: bound and value on its side
    bd = side * (row.bound - p.brute) / den;
    if ! (bd >= -1e-9), why{end + 1} = sprintf('bound beyond the brute-force optimum (%.1e)', bd); end
    if ! (side * (row.value - p.brute) / den >= -1e-5), why{end + 1} = 'value beyond the brute-force optimum'; end
  end
  row.fault = strjoin(why, '; ');
end

% ---------------------------------------------------------------------------
% References: the closed form the builder set, or the peers.
function p = reference(p)
  if ! isnan(p.ref), return; end
  inst = peer_inst(p); inst.n = p.peer_n;
  if strcmp(p.fam, 'biq'), inst.n = p.n + 1; end
  [blocks, b, T, to_ref] = corpus_sdpa(inst);
  file = [tempname() '.dat-s'];
  bench_sdpa_write(file, blocks, b, T);
  r1 = bench_peer('csdp', file, 600, 1);
  r2 = bench_peer('sdpa', file, 600, 1);
  delete(file);
  v1 = to_ref(r1.obj); v2 = to_ref(r2.obj);
  p.peers = [v1, v2];
  % sdpa's pdFEAS (feasible, short of its accuracy) counts when the two agree
  if strcmp(r1.status, 'ok') && any(strcmp(r2.status, {'ok', 'pdFEAS'})) && ...
     abs(v1 - v2) <= 1e-6 * max([abs(v1), abs(v2), p.scale])
    p.ref = p.ref_scale * (v1 + v2) / 2 + p.ref_add; p.source = 'peers';
  else
    p.source = sprintf('peers disagree: csdp %.10g (%s), sdpa %.10g (%s)', v1, r1.status, v2, r2.status);
  end
end

% The corpus form of a problem (corpus_sdpa, corpus_slater, the plug-ins).
function inst = peer_inst(p)
  inst.family = p.fam; inst.n = p.n;
  if isfield(p, 'peer_scale'), s = p.peer_scale; else, s = 1; end
  switch p.fam
    case {'theta', 'thetaplus'}
      inst.E = p.E;
    case 'maxcut'
      inst.W = p.W * s;
    case 'biq'
      Q = (p.Q + p.Q') / 2 * s; c = p.c(:) * s;
      inst.C = [Q, c / 2; c' / 2, 0]; inst.n = p.n + 1;
    case 'fap'
      inst.k = p.k; inst.EE = p.EE; inst.EI = p.EI;
      inst.mE = rows(p.EE); inst.mI = rows(p.EI); inst.C = (p.C + p.C') / 2 * s;
  end
end

% ---------------------------------------------------------------------------
% Problems. Every builder returns p with fam, n, size (edges or rows), ref
% (NaN: ask the peers), source, scale (the denominator floor of the relative
% error), ref_scale (the peers' value times this is the reference).
function p = problem(fam, n, sz, ref, source, scale)
  p = struct('fam', fam, 'n', n, 'size', sz, 'ref', ref, 'source', source, 'scale', scale, ...
             'ref_scale', 1, 'ref_add', 0, 'peer_n', n, 'brute', NaN);
end

function p = closed_graph(n, E, v)
  % theta and theta-plus share the builders: run_case sets the family
  src = 'closed form'; if isnan(v), src = ''; end
  p = problem('theta', n, rows(E), v, src, 1); p.E = norm_edges(E);
end

function p = peer_graph(fam, n, E)
  E = norm_edges(E);
  if isempty(n), n = max(E(:)); end
  p = problem(fam, n, rows(E), NaN, '', 1); p.E = E;
end

function p = isolated_peer(fam, n0, iso, E)
  % a graph and iso isolated vertices: theta and theta-plus add iso, the
  % peers get the graph alone
  p = peer_graph(fam, n0 + iso, E); p.ref_add = iso; p.peer_n = n0;
end

function p = bipartite_graph(g)
  % perfect: theta = theta-plus = alpha = n - the maximum matching (Konig)
  n = g{1}; E = norm_edges(g{2});
  p = problem('theta', n, rows(E), n - matching_size(n, E), 'closed form (Konig)', 1); p.E = E;
end

function p = interval_graph(n, len, seed)
  % intervals [a, a + l], l uniform in [0, 2 len]; perfect, alpha by the
  % earliest right end first
  rand('state', seed);
  a = rand(n, 1); b = a + 2 * len * rand(n, 1);
  [u, v] = find(triu((a <= b') & (a' <= b), 1));
  [~, o] = sort(b); last = -Inf; alpha = 0;
  for i = o'
    if a(i) > last, alpha += 1; last = b(i); end
  end
  p = closed_graph(n, [u, v], alpha); p.source = 'closed form (interval graph)';
end

function p = split_graph(kc, ki, q, seed)
  % a clique on 1..kc, a stable set on the rest, edges between with
  % probability q; perfect: alpha = max(ki, 1 + ki - min_v |N(v) in I|)
  rand('state', seed);
  B = rand(kc, ki) < q;
  [u, v] = find(B); E = [complete(kc); u, kc + v];
  alpha = max(ki, 1 + ki - min(sum(B, 2)));
  p = closed_graph(kc + ki, E, alpha); p.source = 'closed form (split graph)';
end

function p = line_bipartite(a, b, q, seed)
  % the line graph of a bipartite graph is perfect: theta = its matching number
  if seed == 0
    B = true(a, b);
  else
    rand('state', seed); B = rand(a, b) < q;
  end
  [u, v] = find(B); base = [u, a + v];
  p = closed_graph(rows(base), line_graph_of(base), matching_size(a + b, base));
  p.source = 'closed form (Konig)';
end

function p = union_mixed(tp)
  % C5, K4, the Petersen graph, K_{3,4} and 3 isolated vertices: theta adds up
  blocks = {5, [(1:5)', [2:5 1]']; 4, complete(4); 10, petersen(); 7, multipartite([3 4]); 3, zeros(0, 2)};
  E = zeros(0, 2); off = 0;
  for k = 1:rows(blocks)
    E = [E; blocks{k, 2} + off]; off += blocks{k, 1};
  end
  if tp
    p = peer_graph('thetaplus', off, E);
  else
    p = closed_graph(off, E, sqrt(5) + 1 + 4 + 4 + 3);
  end
end

function v = co_cycle_theta(n, tp)
  % the complement of C_n is vertex-transitive: theta(G) theta(complement) = n
  v = n / cycle_theta(n);
  if tp && mod(n, 2) == 1, v = NaN; end
end

function v = cycle_theta(m)
  if mod(m, 2) == 0, v = m / 2; else, v = m * cos(pi / m) / (1 + cos(pi / m)); end
end

% ---- max-cut problems
function p = closed_cut(W, v)
  p = problem('maxcut', rows(W), nnz(triu(W)), v, 'closed form', max(1e-300, sum(abs(W(:))) / 2));
  p.W = W;
end

function p = bipartite_cut(a, b, q, seed, s)
  % positive weights on a bipartite graph: the bound is the total weight
  rand('state', seed);
  B = rand(a, b) < q; w = s * (1 + floor(10 * rand(a, b))) .* B;
  W = zeros(a + b); W(1:a, a + 1:end) = w; W = W + W';
  p = closed_cut(W, sum(w(:)));
end

function p = tree_cut(n, seed)
  g = tree_graph(n, seed); E = g{2};
  rand('state', seed); w = 1 + floor(10 * rand(rows(E), 1));
  W = full(sparse(E(:, 1), E(:, 2), w, n, n)); W = W + W';
  p = closed_cut(W, sum(w));
end

function v = cut_cycle(n)
  % n lambda_max(L) / 4, the cycle being vertex-transitive
  v = n * (2 - 2 * cos(2 * pi * floor(n / 2) / n)) / 4;
end

function p = peer_cut(W, brute)
  p = closed_cut(W, NaN); p.source = '';
  if brute, p.brute = brute_cut(W); end
end

function p = scaled_peer_cut(W, s)
  p = peer_cut(s * W, false); p.peer_scale = 1 / s; p.ref_scale = s;
end

function W = weights(n, E, w)
  W = full(sparse(E(:, 1), E(:, 2), w, n, n)); W = W + W';
end

function W = mixed_weights(n, q, seed)
  rand('state', seed); randn('state', seed);
  A = triu(rand(n) < q, 1); W = A .* round(1000 * randn(n)) / 100; W = W + W';
end

function v = brute_cut(W)
  n = rows(W); v = -Inf;
  for s = chunks(n - 1)
    x = [s{1}, zeros(rows(s{1}), 1)] * 2 - 1;
    v = max(v, max((sum(W(:)) - sum((x * W) .* x, 2)) / 4));
  end
end

% ---- BIQ problems
function p = closed_biq(Q, c, v)
  if isempty(c), c = zeros(rows(Q), 1); end
  p = problem('biq', rows(Q), rows(Q) + 1, v, 'closed form', max(max(abs(Q(:))), max(abs(c))));
  p.Q = Q; p.c = c;
  if rows(Q) <= 20, p.brute = brute_biq(Q, c); end
end

function p = peer_biq(Q, c, brute)
  p = closed_biq(Q, c, NaN); p.source = '';
  if ! brute, p.brute = NaN; end
end

function p = scaled_peer_biq(Q, s)
  p = peer_biq(s * Q, [], false); p.peer_scale = 1 / s; p.ref_scale = s;
end

function Q = positive_q(n, seed)
  rand('state', seed); U = triu(round(100 * rand(n)) .* (rand(n) < 0.5)); Q = U + triu(U, 1)';
end

function p = diagonal_biq(n)
  % x_i^2 = x_i and 0 <= X_iN <= 1: the relaxation is exact, sum of min(Q_ii, 0)
  rand('state', 1000 + n); d = round(200 * rand(n, 1) - 100);
  p = closed_biq(diag(d), [], sum(min(d, 0)));
end

function p = rank_one_biq(n, s)
  % s > 0: Q = s a a' is PSD, the minimum 0 at x = 0 and so the relaxation's;
  % s < 0, a >= 0: min -|s| (sum a)^2 at x = 1, and Y_ij <= 1 makes it exact
  rand('state', 2000 + n); a = 1 + floor(10 * rand(n, 1));
  if s > 0
    a = a .* (2 * (rand(n, 1) < 0.5) - 1);
    p = closed_biq(s * (a * a'), [], 0);
  else
    p = closed_biq(s * (a * a'), [], s * sum(a) ^ 2);
  end
end

function Q = rank_one_mixed(n)
  rand('state', 3000 + n); a = (1 + floor(10 * rand(n, 1))) .* (2 * (rand(n, 1) < 0.5) - 1);
  Q = -a * a';
end

function Q = beasley(n, q, seed)
  rand('state', seed);
  U = triu(rand(n) < q) .* round(200 * rand(n) - 100); Q = U + triu(U, 1)';
end

function c = linear_c(n, seed)
  rand('state', 50 + seed); c = round(100 * rand(n, 1) - 50);
end

function Q = stable_qubo(n, q, seed)
  % min -sum x + 2 sum over edges x_u x_v: minus the stability number
  E = gnp(n, q, seed);
  Q = -eye(n) + full(sparse(E(:, 1), E(:, 2), 1, n, n)); Q = Q + triu(Q, 1)';
  Q = (Q + Q') / 2; Q(1:n + 1:end) = -1;
end

function v = brute_biq(Q, c)
  k = rows(Q); v = 0;
  Q = (Q + Q') / 2;
  for s = chunks(k)
    x = s{1};
    v = min(v, min(sum((x * Q) .* x, 2) + x * c(:)));
  end
end

function out = chunks(k)
  % all 0/1 row vectors of length k, in blocks of at most 2^16 rows
  out = {};
  lo = min(k, 16); hi = k - lo;
  base = dec2bin(0:2 ^ lo - 1, max(lo, 1)) - '0';
  if lo == 0, base = zeros(1, 0); end
  for t = 0:2 ^ hi - 1
    top = dec2bin(t, max(hi, 1)) - '0'; if hi == 0, top = zeros(1, 0); end
    out{end + 1} = [repmat(top, rows(base), 1), base];
  end
end

% ---- FAP problems
function p = fap_problem(n, k, EE, EI, C, v)
  p = problem('fap', n, n + rows(EE) + rows(EI), v, 'closed form', max(1e-300, max(abs(C(:)))));
  p.k = k; p.EE = EE; p.EI = EI; p.C = C;
end

function p = colourable_fap(n0, k, q, eqshare, iso, seed)
  % a hidden k-colouring; pairs only between different colours: every pair
  % can sit at -1/(k-1) at once, so with costs >= 0 on inequality pairs only
  % the minimum is -2/(k-1) times their sum
  rand('state', seed);
  col = 1 + mod(randperm(n0), k); col = col(:);
  [u, v] = find(triu(rand(n0) < q, 1)); E = [u, v];
  E = E(col(E(:, 1)) != col(E(:, 2)), :);
  iseq = rand(rows(E), 1) < eqshare;
  w = 1 + floor(10 * rand(rows(E), 1));
  n = n0 + iso;
  C = full(sparse(E(! iseq, 1), E(! iseq, 2), w(! iseq), n, n)); C = C + C';
  p = fap_problem(n, k, E(iseq, :), E(! iseq, :), C, -2 / (k - 1) * sum(w(! iseq)));
end

function p = scale_fap(p, s)
  p.C *= s; p.ref *= s; p.scale *= s;
end

function p = negative_fap(n, k, q, seed)
  % C <= 0 and inequality pairs only: X = J is feasible and entrywise optimal
  rand('state', seed);
  E = gnp(n, q, seed);
  C = -round(10 * rand(n)); C = C + C';
  p = fap_problem(n, k, zeros(0, 2), E, C, sum(C(:)));
end

function p = zero_fap(n, k, q, seed)
  p = fap_problem(n, k, zeros(0, 2), gnp(n, q, seed), zeros(n), 0); p.scale = 1;
end

function p = mixed_fap(n, k, q, eqshare, seed, slater)
  % pairs between the classes of a hidden k-colouring, integer costs in
  % [-10, 10]; slater: equality pairs that close a k-clique become inequalities
  rand('state', seed);
  col = 1 + mod(randperm(n), k); col = col(:);
  E = gnp(n, q, seed); E = E(col(E(:, 1)) != col(E(:, 2)), :);
  iseq = rand(rows(E), 1) < eqshare;
  C = round(20 * rand(n) - 10); C = triu(C, 1); C = C + C';
  p = fap_problem(n, k, E(iseq, :), E(! iseq, :), C, NaN); p.source = '';
  if slater
    for e = find(iseq)'
      q = p; q.EE = E(iseq & (1:rows(E))' <= e, :);
      if ! corpus_slater(peer_inst(q)), iseq(e) = false; end
    end
    p.EE = E(iseq, :); p.EI = E(! iseq, :);
  end
end

% ---------------------------------------------------------------------------
% Graphs (edge lists, 1-based).
function E = complete(n)
  [u, v] = find(triu(ones(n), 1)); E = [u, v];
end

function E = multipartite(parts)
  lab = repelem(1:numel(parts), parts)';
  [u, v] = find(triu(lab != lab', 1)); E = [u, v];
end

function E = multipartite_complement(sizes)
  lab = repelem(1:numel(sizes), sizes)';
  [u, v] = find(triu(lab == lab', 1)); E = [u, v];
end

function E = cocktail(n)
  E = complete(n); E = E(! (mod(E(:, 1), 2) == 1 & E(:, 2) == E(:, 1) + 1), :);
end

function E = cyc(n)
  E = [(1:n)', [2:n 1]'];
end

function E = wheel(n)
  E = [cyc(n - 1); (1:n - 1)', n * ones(n - 1, 1)];
end

function E = windmill(m, k)
  % k copies of K_m sharing vertex 1
  E = zeros(0, 2);
  for t = 1:k
    vs = [1, 1 + (t - 1) * (m - 1) + (1:m - 1)];
    K = complete(m); E = [E; vs(K)];
  end
end

function E = petersen()
  E = [(1:5)', [2:5 1]'; (1:5)', (6:10)'; 5 + (1:5)', 5 + mod((1:5)' + 1, 5) + 1];
end

function g = tree_graph(n, seed)
  % a uniform random labelled tree from a Pruefer sequence
  rand('state', seed);
  s = 1 + floor(n * rand(1, n - 2));
  deg = ones(1, n) + accumarray(s', 1, [n 1])';
  E = zeros(n - 1, 2);
  for i = 1:n - 2
    leaf = find(deg == 1, 1);
    E(i, :) = [leaf, s(i)]; deg(leaf) -= 1; deg(s(i)) -= 1;
  end
  E(n - 1, :) = find(deg == 1);
  g = {n, E};
end

function g = forest_graph(sizes, seed)
  E = zeros(0, 2); off = 0;
  for k = 1:numel(sizes)
    if sizes(k) > 1
      t = tree_graph(sizes(k), seed + k); E = [E; t{2} + off];
    end
    off += sizes(k);
  end
  g = {off, E};
end

function g = random_bipartite(a, b, q, seed)
  rand('state', seed);
  [u, v] = find(rand(a, b) < q);
  g = {a + b, [u, a + v]};
end

function E = gnp(n, q, seed)
  rand('state', seed);
  [u, v] = find(triu(rand(n) < q, 1)); E = [u, v];
end

function E = geometric(n, r, seed)
  rand('state', seed); P = rand(n, 2);
  D = (P(:, 1) - P(:, 1)') .^ 2 + (P(:, 2) - P(:, 2)') .^ 2;
  [u, v] = find(triu(D < r ^ 2, 1)); E = [u, v];
end

function E = barabasi(n, m, seed)
  % preferential attachment: each new vertex joins m distinct earlier ones
  rand('state', seed);
  E = complete(m + 1); ends = E(:)';
  for v = m + 2:n
    got = [];
    while numel(got) < m
      t = ends(1 + floor(numel(ends) * rand()));
      if ! any(got == t), got(end + 1) = t; end
    end
    E = [E; got', v * ones(m, 1)]; ends = [ends, got, v * ones(1, m)];
  end
end

function E = planted(n, k, seed)
  % G(n, 1/2) with vertices 1..k made a stable set
  E = gnp(n, 0.5, seed); E = E(! (E(:, 2) <= k), :);
end

function E = complement_edges(n, E)
  A = false(n); A(sub2ind([n n], E(:, 1), E(:, 2))) = true; A = A | A';
  [u, v] = find(triu(! A, 1)); E = [u, v];
end

function L = line_graph_of(E)
  % vertices: the edges of E; adjacent when they share an end
  m = rows(E); I = full(sparse([1:m, 1:m]', E(:), 1));
  A = (I * I') > 0; A(1:m + 1:end) = false;
  [u, v] = find(triu(A, 1)); L = [u, v];
end

function E = norm_edges(E)
  if isempty(E), E = zeros(0, 2); return; end
  E = unique(sort(E, 2), 'rows');
end

function k = matching_size(n, E)
  % maximum matching of a bipartite graph (augmenting paths; sides by BFS)
  adj = cell(n, 1);
  for e = 1:rows(E)
    adj{E(e, 1)}(end + 1) = E(e, 2); adj{E(e, 2)}(end + 1) = E(e, 1);
  end
  side = zeros(n, 1);
  for s = 1:n
    if side(s), continue; end
    side(s) = 1; q = s;
    while ! isempty(q)
      x = q(1); q(1) = [];
      for y = adj{x}
        if ! side(y), side(y) = -side(x); q(end + 1) = y; end
      end
    end
  end
  mate = zeros(n, 1); k = 0;
  for s = find(side == 1)'
    seen = false(n, 1);
    [ok, mate] = augment(s, adj, mate, seen);
    k += ok;
  end
end

function [ok, mate, seen] = augment(x, adj, mate, seen)
  ok = false;
  for y = adj{x}
    if seen(y), continue; end
    seen(y) = true;
    if mate(y) == 0
      mate(y) = x; mate(x) = y; ok = true; return;
    end
    [ok, mate, seen] = augment(mate(y), adj, mate, seen);
    if ok, mate(y) = x; mate(x) = y; return; end
  end
end

% ---------------------------------------------------------------------------
% Rows, the parallel run and the report.
function write_row(csv, r)
  fresh = ! exist(csv, 'file');
  fid = fopen(csv, 'a');
  if fresh
    fprintf(fid, 'name,family,class,n,size,exit,itr,seconds,value,reference,source,relerr,bound,bdist,fault\n');
  end
  q = @(s) ['"' strrep(s, '"', '''') '"'];
  fprintf(fid, '%s,%s,%s,%d,%d,%s,%d,%.4g,%.12g,%.12g,%s,%.3g,%.12g,%.3g,%s\n', r.name, r.fam, q(r.cls), ...
          r.n, r.size, q(r.exit), r.itr, r.seconds, r.value, r.ref, q(r.source), r.relerr, r.bound, ...
          r.bdist, q(r.fault));
  fclose(fid);
end

function run_all(csv, md, pattern)
  if nargin < 3, pattern = ''; end
  names = bench_robust('list');
  if ! isempty(pattern), names = names(! cellfun(@isempty, regexp(names, pattern, 'once'))); end
  par = str2double(getenv('PAR')); if isnan(par), par = 4; end
  here = fileparts(mfilename('fullpath'));
  root = fileparts(fileparts(here));
  mex = fullfile(root, 'build', 'mex');
  tmp = tempname(); mkdir(tmp);
  list = fullfile(tmp, 'names');
  fid = fopen(list, 'w'); fprintf(fid, '%s\n', names{:}); fclose(fid);
  oct = sprintf('octave-cli --no-gui --no-window-system --norc --quiet --path %s --path %s --path %s', ...
                mex, fullfile(root, 'bench', 'corpus'), here);
  % each case in its own process: a crash costs one row, not the sweep
  cmd = sprintf(['nl -w1 -s" " %s | xargs -P %d -L 1 sh -c ''OPENBLAS_NUM_THREADS=1 OMP_NUM_THREADS=1 ' ...
                 '%s --eval "bench_robust(\\"run\\", \\"$1\\", \\"%s/$0.csv\\");" 2>&1 | ' ...
                 'grep -v "ignoring const execution_exception"'''], list, par, oct, tmp);
  t0 = time();
  system(cmd);
  fprintf('sweep: %.0f s wall\n', time() - t0);
  if exist(csv, 'file'), delete(csv); end
  for k = 1:numel(names)
    f = fullfile(tmp, sprintf('%d.csv', k));
    if exist(f, 'file')
      txt = fileread(f); lines = strsplit(strtrim(txt), "\n");
      fid = fopen(csv, 'a');
      if k == 1 || ! exist(csv, 'file') || dir(csv).bytes == 0, fprintf(fid, '%s\n', lines{1}); end
      fprintf(fid, '%s\n', lines{2:end}); fclose(fid);
    else
      r = struct('name', names{k}, 'fam', strtok(names{k}, '/'), 'cls', '', 'n', NaN, 'size', NaN, ...
                 'exit', '', 'itr', NaN, 'seconds', NaN, 'value', NaN, 'ref', NaN, 'source', '', ...
                 'relerr', NaN, 'bound', NaN, 'bdist', NaN, 'fault', 'crash: no row');
      write_row(csv, r);
    end
  end
  confirm_recursive_rmdir(false, 'local'); rmdir(tmp, 's');
  report(csv, md);
end

function report(csv, md)
  R = read_rows(csv);
  kept = '';
  if exist(md, 'file')
    old = fileread(md); at = strfind(old, '## Minimal reproductions');
    if ! isempty(at), kept = old(at(1):end); end
  end
  T = case_table(); cls = containers.Map({T.name}, {T.cls});
  for k = 1:numel(R)
    if isempty(R(k).cls) && isKey(cls, R(k).name), R(k).cls = cls(R(k).name); end
  end
  fid = fopen(md, 'w');
  fprintf(fid, '# Robustness sweep: the front door''s defaults outside the corpus\n\n');
  fprintf(fid, '`bench/octave/bench_robust.m` (`bench_robust(''all'', csv, md)`), one BLAS thread per\n');
  fprintf(fid, 'solve, four solves at a time; raw rows: `raw/robust.csv`. %d runs, %d faults.\n\n', ...
          numel(R), sum(! cellfun(@isempty, {R.fault})));
  fprintf(fid, '| family | class | runs | n | all optimal | worst rel. error | bounds right side | worst itr | median s | faults |\n');
  fprintf(fid, '|---|---|---|---|---|---|---|---|---|---|\n');
  keys = strcat({R.fam}, '|', {R.cls});
  [u, first] = unique(keys, 'first'); [~, o] = sort(first); u = u(o);
  for k = 1:numel(u)
    S = R(strcmp(keys, u{k}));
    ns = [S.n];
    fprintf(fid, '| %s | %s | %d | %s | %s | %.1e | %s | %d | %.3g | %d |\n', S(1).fam, S(1).cls, numel(S), ...
            range_text(ns), yesno(all(strcmp({S.exit}, 'optimal'))), max([S.relerr]), ...
            yesno(all([S.bdist] >= -1e-6)), max([S.itr]), median([S.seconds]), ...
            sum(! cellfun(@isempty, {S.fault})));
  end
  fprintf(fid, '\n## Faults\n\n');
  bad = R(! cellfun(@isempty, {R.fault}));
  if isempty(bad), fprintf(fid, 'None.\n'); end
  for r = bad
    fprintf(fid, '- `%s` (n %d): %s; exit %s, %d iterations, value %.10g, reference %.10g (%s), bound %.10g.\n', ...
            r.name, r.n, r.fault, r.exit, r.itr, r.value, r.ref, r.source, r.bound);
    fprintf(fid, '  Again: `bench_robust(''run'', ''%s'', ''out.csv'')` (paths as in the help).\n', r.name);
  end
  if ! isempty(kept), fprintf(fid, '\n%s', kept); end
  fclose(fid);
end

function t = range_text(ns)
  ns = ns(! isnan(ns));
  if isempty(ns), t = '-'; elseif min(ns) == max(ns), t = sprintf('%d', ns(1));
  else, t = sprintf('%d-%d', min(ns), max(ns)); end
end

function t = yesno(b)
  if b, t = 'yes'; else, t = '**no**'; end
end

function R = read_rows(csv)
  lines = strsplit(strtrim(fileread(csv)), "\n");
  R = struct('name', {}, 'fam', {}, 'cls', {}, 'n', {}, 'size', {}, 'exit', {}, 'itr', {}, ...
             'seconds', {}, 'value', {}, 'ref', {}, 'source', {}, 'relerr', {}, 'bound', {}, ...
             'bdist', {}, 'fault', {});
  for k = 2:numel(lines)
    f = regexp(lines{k}, '("[^"]*"|[^,]*)(,|$)', 'tokens');
    f = cellfun(@(c) strrep(c{1}, '"', ''), f, 'UniformOutput', false);
    num = @(s) str2double(s);
    R(end + 1) = struct('name', f{1}, 'fam', f{2}, 'cls', f{3}, 'n', num(f{4}), 'size', num(f{5}), ...
                        'exit', f{6}, 'itr', num(f{7}), 'seconds', num(f{8}), 'value', num(f{9}), ...
                        'ref', num(f{10}), 'source', f{11}, 'relerr', num(f{12}), 'bound', num(f{13}), ...
                        'bdist', num(f{14}), 'fault', f{15});
  end
end
