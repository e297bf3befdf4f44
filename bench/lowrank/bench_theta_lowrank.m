function bench_theta_lowrank(part, sizes, out, max_outer, threads, kinds)
%BENCH_THETA_LOWRANK  The theta low-rank engine beside the ADM engine and csdp.
%
%   bench_theta_lowrank('peers', [500 1000], out)   G(n, p) beside the ADM engine and csdp
%                                                   (one thread each)
%   bench_theta_lowrank('large', [1e4 1e5], out, max_outer, threads, kinds)
%                                                   generated graphs with known alpha
%                                                   (theta_lowrank_graphs), the plug-in directly
%   bench_theta_lowrank('chordal', 1500, out)       a chordal graph, both engines
%   Rows go to the CSV file out (appended): part, graph, n, edges, solver,
%   seconds, value, bound, bound_kind, exit, reference.
%   Run from build/ with --path mex --path ../bench/octave --path ../bench/lowrank.
  fid = fopen(out, 'a');
  warning('off', 'ozmirel:notConverged');
  switch part
    case 'peers'
      for n = sizes
        p = 10 / n;                                  % average degree about 10
        [n, E] = bench_graph(n, p, 1);
        name = sprintf('G(%d, %.3g)', n, p);
        t = zeros(1, 3); v = 0; r = [];
        for k = 1:3
          t0 = tic; [v, r] = ozmirel.theta(E, 'n', n, 'engine', 'lowrank', 'threads', 1); t(k) = toc(t0);
        end
        row(fid, part, name, n, E, 'lowrank', median(t), v, r.bound, r.bound_kind, r.exit, NaN);
        t0 = tic; [va, ra] = ozmirel.theta(E, 'n', n, 'engine', 'adm', 'threads', 1); ta = toc(t0);
        row(fid, part, name, n, E, 'adm', ta, va, ra.bound, 'certified', ra.exit, NaN);
        f = bench_fam_theta();
        [blocks, b, T] = f.sdpa(struct('n', n, 'E', E));
        file = [tempname() '.dat-s'];
        bench_sdpa_write(file, blocks, b, T);
        rc = bench_peer('csdp', file, 900, 1);
        delete(file);
        row(fid, part, name, n, E, 'csdp', rc.seconds, rc.obj, NaN, rc.status, rc.status, NaN);
      end
    case 'large'
      for n = sizes
        for kind = kinds
          [nn, E, alpha, what] = theta_lowrank_graphs(kind{1}, n, 1);
          o = struct('tol', 1e-6, 'max_outer', max_outer, 'threads', threads);
          t0 = tic; [V, y, r, S] = ozmirel_theta_lowrank(nn, E, o); t = toc(t0);
          row(fid, part, what, nn, E, sprintf('lowrank rank %d; %d updates; stable %d', r.rank, ...
              r.outer, numel(S)), t, r.value, r.bound, r.bound_kind, r.exit, alpha);
        end
      end
    case 'chordal'
      for n = sizes
        [nn, E, alpha, what] = theta_lowrank_graphs('chordal', n, 1);
        t0 = tic; [v, r] = ozmirel.theta(E, 'n', nn, 'engine', 'lowrank', 'threads', 1); t = toc(t0);
        row(fid, part, what, nn, E, 'lowrank', t, v, r.bound, r.bound_kind, r.exit, alpha);
        t0 = tic; [v, r] = ozmirel.theta(E, 'n', nn, 'engine', 'adm', 'threads', 1); t = toc(t0);
        row(fid, part, what, nn, E, 'adm', t, v, r.bound, 'certified', r.exit, alpha);
      end
  end
  fclose(fid);
end

function row(fid, part, name, n, E, solver, seconds, value, bound, kind, ex, ref)
  fprintf(fid, '%s,%s,%d,%d,%s,%.4g,%.10g,%.10g,%s,%s,%.10g\n', part, name, n, size(E, 1), ...
          solver, seconds, value, bound, kind, ex, ref);
  fprintf('%s,%s,%d,%d,%s,%.4g,%.10g,%.10g,%s,%s,%.10g\n', part, name, n, size(E, 1), ...
          solver, seconds, value, bound, kind, ex, ref);
  fflush(stdout);
end
