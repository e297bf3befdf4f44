function bench_gateways(mode, threads, csvfile)
%BENCH_GATEWAYS  The three eigen gateways against Octave's own eig and eigs.
%   bench_gateways(mode, threads, csvfile) appends one row per case:
%   eigfull(A) against eig(A); eigrange on two value windows against eig(A) and
%   selection (the positive half (0, 1e15], as the solvers' projection asks, and
%   the top 5% of the spectrum); eigfew(A, 6, 'LA') against eigs(A, 6, 'la')
%   with the same tolerance and basis size. A is a seeded dense symmetric
%   Gaussian matrix. Times are medians of 3 calls, ours and Octave's taken
%   alternately in the same process.
%   Agreement: values, the largest difference of the eigenvalues relative to the
%   largest magnitude; vectors, the residual ||A V - V diag(d)||_F / ||A||_F of
%   each side (eigenvectors are unique only up to sign).
  sizes = [500, 1000, 2000, 3000];
  if strcmp(mode, 'quick'), sizes = [200, 500]; end
  reps = 3;
  fresh = ! exist(csvfile, 'file');
  fid = fopen(csvfile, 'a');
  if fresh
    fprintf(fid, 'mode,gateway,octave,n,case,threads,count,ours_s,octave_s,ratio,value_diff,resid_ours,resid_octave,status\n');
  end
  have = @(name) exist(name, 'file') == 3;
  for n = sizes
    randn('state', n);
    R = randn(n);
    A = (R + R') / 2;
    nA = norm(A, 'fro');
    resid = @(V, d) norm(A * V - V .* d', 'fro') / nA;
    put = @(gw, oct, cs, cnt, to, tb, dv, ro, rb, st) fprintf(fid, ...
        '%s,%s,%s,%d,%s,%d,%d,%.6g,%.6g,%.4g,%.3g,%.3g,%.3g,%s\n', mode, gw, oct, n, cs, ...
        threads, cnt, to, tb, to / tb, dv, ro, rb, st);
    % ---- eigfull against eig ------------------------------------------------------------
    if have('eigfull')
      to = []; tb = [];
      for r = 1:reps
        tic; [V, d] = eigfull(A); to(end + 1) = toc;
        tic; [V2, D2] = eig(A); tb(end + 1) = toc;
      end
      d2 = diag(D2);
      put('eigfull', 'eig', 'all', n, median(to), median(tb), max(abs(d - d2)) / max(abs(d2)), ...
          resid(V, d), resid(V2, d2), 'ok');
    else
      put('eigfull', 'eig', 'all', 0, NaN, NaN, NaN, NaN, NaN, 'plug-in not built');
    end
    % ---- eigrange against eig + selection ------------------------------------------------
    dall = eig(A);
    windows = {{'positive half', 0, 1e15}, {'top 5%', dall(ceil(0.95 * n)), 1e15}};
    for w = windows
      [cs, a, b] = deal(w{1}{:});
      if ! have('eigrange')
        put('eigrange', 'eig+select', cs, 0, NaN, NaN, NaN, NaN, NaN, 'plug-in not built');
        continue;
      end
      o = struct('range', 2, 'jobz', 1, 'abstol', 0);
      to = []; tb = [];
      for r = 1:reps
        tic; [Z, wv, k] = eigrange(A, a, b, o); to(end + 1) = toc;
        tic; [V2, D2] = eig(A); d2 = diag(D2); sel = d2 > a & d2 <= b;
        V2 = V2(:, sel); d2 = d2(sel); tb(end + 1) = toc;
      end
      st = 'ok';
      if k != numel(d2), st = sprintf('counts differ: %d against %d', k, numel(d2)); end
      m = min(k, numel(d2));
      put('eigrange', 'eig+select', cs, k, median(to), median(tb), ...
          max(abs(wv(1:m) - d2(1:m))) / max(abs(dall)), resid(Z(:, 1:k), wv(1:k)), ...
          resid(V2, d2), st);
    end
    % ---- eigfew against eigs -----------------------------------------------------------
    if have('eigfew')
      k = 6; tol = 1e-10;
      to = []; tb = [];
      for r = 1:reps
        tic; [Z, d, flag] = eigfew(A, k, 'LA', struct('tol', tol, 'maxit', 1000)); to(end + 1) = toc;
        tic; [V2, D2, fl2] = eigs(A, k, 'la', struct('tol', tol, 'maxit', 1000, 'p', 20)); tb(end + 1) = toc;
      end
      [d, i] = sort(d); Z = Z(:, i);
      [d2, i] = sort(diag(D2)); V2 = V2(:, i);
      st = 'ok';
      if flag != 0 || fl2 != 0, st = sprintf('flags %d and %d', flag, fl2); end
      top = dall(end - k + 1:end);
      put('eigfew', 'eigs', 'k=6 largest', k, median(to), median(tb), ...
          max(abs(d - d2)) / max(abs(dall)), resid(Z, d), resid(V2, d2), st);
      printf('eigfew n=%d: ours %.3f s, eigs %.3f s, |d - eig| %.1e\n', n, median(to), ...
             median(tb), max(abs(d - top)) / max(abs(dall)));
    else
      put('eigfew', 'eigs', 'k=6 largest', 0, NaN, NaN, NaN, NaN, NaN, 'plug-in not built');
    end
    fflush(fid);
  end
  fclose(fid);
end
