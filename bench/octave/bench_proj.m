function bench_proj(what, varargin)
%BENCH_PROJ  Measurements of the projection routes (option proj); one CSV row per call.
%   bench_proj('solve', inst, proj, rho, csv)   ours to ftol 1e-6 with converging settings
%   bench_proj('solve', inst, proj, rho, csv, field, value, ...)  with options changed
%   bench_proj('peer', inst, peer, csv)         csdp or sdpa on the same problem
%   bench_proj('itertime', n, proj, cap, csv)   G(n;0.5): mean iteration time over the
%                                               first cap iterations, against one dsyevd
%   inst: 'G(n;p)' (seed 1, as bench_solvers), 'H512' (Hamming distance 8 on 9 bits),
%   'H1024' (distance 8 on 10 bits), 'H1024d2' (distance 2 on 10 bits; also 23040 edges). The BLAS threads are the caller's
%   OPENBLAS_NUM_THREADS (recorded in the row); peers get the same count.
  threads = str2double(getenv('OPENBLAS_NUM_THREADS'));
  if isnan(threads), threads = nproc(); end
  switch what
    case 'solve'
      [name, proj, rho, csv] = varargin{1:4};
      [n, E] = instance(name);
      o = converging(); o.proj = proj; o.rho = rho;
      extra = '';
      for k = 5:2:numel(varargin)
        o.(varargin{k}) = varargin{k + 1};
        extra = [extra sprintf(' %s=%g', varargin{k}, varargin{k + 1})];
      end
      name = [name extra];
      c0 = cputime(); tic;
      [X, S, y, info] = ozmirel_theta(n, rows(E) + 1, eye(n) / n, E, o);
      t = toc; c = cputime() - c0;
      row(csv, 'solve,%s,%d,%d,%d,%d,%.2f,%d,%.4f,%.9f,%s,%.2e,%.4f\n', name, n, rows(E) + 1, ...
          threads, proj, rho, info.itr, t, -info.pobj, strrep(info.exit, ' ', '_'), ...
          max([info.gap, info.pinf, info.dinf]), c);
    case 'peer'
      [name, peer, csv] = varargin{:};
      [n, E] = instance(name);
      inst.n = n; inst.E = E;
      f = bench_fam_theta();
      [blocks, b, T] = f.sdpa(inst);
      file = [tempname() '.dat-s'];
      bench_sdpa_write(file, blocks, b, T);
      r = bench_peer(peer, file, 3000, threads);
      delete(file);
      row(csv, 'peer,%s,%d,%d,%d,%s,,,%.4f,%.9f,%s,\n', name, n, rows(E) + 1, threads, peer, ...
          r.seconds, r.obj, strrep(r.status, ' ', '_'));
    case 'itertime'
      [n, proj, cap, csv] = varargin{:};
      [n, E] = instance(sprintf('G(%d;0.5)', n));
      % wall and process CPU time: on a loaded machine with one BLAS thread the
      % CPU time is the steadier measure
      o = converging(); o.proj = proj; o.mxitr = cap;
      A = randn(n); A = A + A';
      td = zeros(1, 3); cd = zeros(1, 3);
      for k = 1:3, c0 = cputime(); tic; [V, d] = eigfull(A); td(k) = toc; cd(k) = cputime() - c0; end
      c0 = cputime(); tic;
      [X, S, y, info] = ozmirel_theta(n, rows(E) + 1, eye(n) / n, E, o);
      t = toc; c = cputime() - c0;
      for k = 1:3, c0 = cputime(); tic; [V, d] = eigfull(A); td(k + 3) = toc; cd(k + 3) = cputime() - c0; end
      row(csv, 'itertime,G(%d;0.5),%d,%d,%d,%d,,%d,%.4f,%.6f,%.6f,%.4f,%.4f\n', n, n, rows(E) + 1, ...
          threads, proj, info.itr, t, t / info.itr, c / info.itr, median(td), median(cd));
  end
end

function o = converging()
  o = struct('ftol', 1e-6, 'max_mu_itr', 50, 'rmu', 0.5, 'mu_min', 1e-4, 'mu_max', 1e4, ...
             'mxitr', 50000, 'max_itr_stag_lev1', 1e9, 'max_itr_stag_lev2', 1e9, ...
             'max_itr_stag_lev3', 1e9);
end

function [n, E] = instance(name)
  switch name
    case 'H512', [n, E] = bench_hamming(9, 8);
    case 'H1024', [n, E] = bench_hamming(10, 8);
    case 'H1024d2', [n, E] = bench_hamming(10, 2);
    otherwise
      t = sscanf(name, 'G(%d;%f)');
      [n, E] = bench_graph(t(1), t(2), 1);
  end
end

function row(csv, fmt, varargin)
  f = fopen(csv, 'a');
  fprintf(f, fmt, varargin{:});
  fclose(f);
  printf(fmt, varargin{:});
end
