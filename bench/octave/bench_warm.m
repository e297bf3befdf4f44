function rows = bench_warm(csv)
%BENCH_WARM  Iterations of warm starts ('start', res) against cold starts of the front door.
%   rows = bench_warm(csv) measures, with the front door's default options:
%   - re-solves of the same problem from its result: BIQ with k = 60 (dense
%     integer costs in [-10, 10], seeds 1 to 4), theta and theta-plus of
%     G(400, 0.5) (seed 7);
%   - BIQ with one diagonal cost changed by an integer in [-3, 3] (not 0),
%     five changes for each of seeds 1 and 2, k = 30, 60 and 100, started
%     from the unchanged problem's result;
%   - theta of G(200, 0.5) with one edge added (five edges), started from
%     the result without it (y of another length: X, S and mu are taken).
%   Each row: case, k or n, seed, change, cold iterations, warm iterations,
%   their ratio, the relative difference of the two values, cold and warm
%   seconds. Rows go to the csv file when given.
  if nargin < 1, csv = ''; end
  rows = {};
  % ---- the same problem again ------------------------------------------------------
  for s = 1:4
    Q = dense_q(60, s);
    [v, res, t] = timed(@() ozmirel.biq(Q));
    [v2, res2, t2] = timed(@() ozmirel.biq(Q, 'start', res));
    rows(end + 1, :) = {'biq same', 60, s, 0, res.itr, res2.itr, v, v2, t, t2};
  end
  A = gnp(400, 0.5, 7);
  for fam = {'theta', 'thetaplus'}
    f = str2func(['ozmirel.' fam{1}]);
    [v, res, t] = timed(@() f(A));
    [v2, res2, t2] = timed(@() f(A, 'start', res));
    rows(end + 1, :) = {[fam{1} ' same'], 400, 7, 0, res.itr, res2.itr, v, v2, t, t2};
  end
  % ---- one diagonal cost changed ----------------------------------------------------
  for k = [30 60 100]
    for s = 1:2
      Q = dense_q(k, s);
      [~, res] = ozmirel.biq(Q);
      rand('state', 100 * k + s);
      for r = 1:5
        i = 1 + floor(k * rand());
        d = 0;
        while d == 0, d = round(6 * rand() - 3); end
        Q2 = Q; Q2(i, i) = Q2(i, i) + d;
        [vc, rc, tc] = timed(@() ozmirel.biq(Q2));
        [vw, rw, tw] = timed(@() ozmirel.biq(Q2, 'start', res));
        rows(end + 1, :) = {'biq diagonal', k, s, d, rc.itr, rw.itr, vc, vw, tc, tw}; %#ok<AGROW>
      end
    end
  end
  % ---- one edge added -----------------------------------------------------------------
  A = gnp(200, 0.5, 3);
  [~, res] = ozmirel.theta(A);
  [i, j] = find(triu(~A, 1));
  for r = 1:5
    B = A; B(i(r), j(r)) = true; B(j(r), i(r)) = true;
    [vc, rc, tc] = timed(@() ozmirel.theta(B));
    [vw, rw, tw] = timed(@() ozmirel.theta(B, 'start', res));
    rows(end + 1, :) = {'theta edge', 200, 3, r, rc.itr, rw.itr, vc, vw, tc, tw}; %#ok<AGROW>
  end
  fprintf('%-16s %5s %4s %4s %7s %7s %6s %9s %8s %8s\n', 'case', 'k/n', 'seed', 'chg', ...
          'cold', 'warm', 'ratio', 'rel diff', 'cold_s', 'warm_s');
  for r = 1:rows_count(rows)
    [name, k, s, d, ic, iw, vc, vw, tc, tw] = rows{r, :};
    fprintf('%-16s %5d %4d %4d %7d %7d %6.2f %9.1e %8.2f %8.2f\n', name, k, s, d, ic, iw, ...
            iw / ic, abs(vw - vc) / max(1, abs(vc)), tc, tw);
  end
  if ~isempty(csv)
    fid = fopen(csv, 'w');
    fprintf(fid, 'case,size,seed,change,cold_itr,warm_itr,cold_value,warm_value,cold_s,warm_s\n');
    for r = 1:rows_count(rows)
      fprintf(fid, '%s,%d,%d,%d,%d,%d,%.17g,%.17g,%.6g,%.6g\n', rows{r, :});
    end
    fclose(fid);
  end
end

function r = rows_count(rows)
  r = size(rows, 1);
end

function [v, res, t] = timed(f)
  t0 = tic;
  [v, res] = f();
  t = toc(t0);
end

function Q = dense_q(k, s)
  rand('state', s);
  Q = round(20 * (rand(k) - 0.5));
end

function A = gnp(n, p, s)
  rand('state', s);
  A = triu(rand(n) < p, 1);
  A = A | A';
end
