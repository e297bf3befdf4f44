function rows = bench_rounding(k, seeds, csv)
%BENCH_ROUNDING  BIQ rounding of ozmirel.biq against 200 random single-flip local searches.
%   rows = bench_rounding(k, seeds, csv) solves one seeded instance per seed
%   (k variables; by seed mod 4: 1 dense integer costs in [-10, 10], 2 10%
%   dense in [-100, 100] as in Beasley's instances, 3 50% dense in
%   [-100, 100], 0 rounded normal costs of deviation 100 with a linear term
%   of the same kind) with ozmirel.biq and
%   reports, per instance: the cost of res.x, of the former rule (best
%   threshold of X(1:k, k+1), then single flips), of the best of 200 single-flip
%   local searches from random vectors (best improvement to a local minimum),
%   the certified bound, and the seconds of the solve and of the rounding.
%   Defaults: k = 250, seeds 1:4. A seed of 0 stands for the corpus
%   instance b<k>_d10_s1 (bench/corpus/corpus_make.m, on the path). Rows go
%   to the csv file when given.
  if nargin < 1 || isempty(k), k = 250; end
  if nargin < 2 || isempty(seeds), seeds = 1:4; end
  if nargin < 3, csv = ''; end
  rows = zeros(numel(seeds), 8);
  fprintf('%4s %5s %12s %12s %12s %12s %8s %8s\n', 'seed', 'k', 'res.xval', 'former', ...
          'random200', 'bound', 'solve_s', 'round_s');
  for t = 1:numel(seeds)
    s = seeds(t);
    [Q, c] = instance(k, s);
    [~, res] = ozmirel.biq(Q, c);
    Qs = (Q + Q') / 2;
    former = former_rule(Qs, c, res.X(1:k, k + 1));
    base = random_searches(Qs, c, 200, s);
    rows(t, :) = [s, k, res.xval, former, base, res.bound, res.time, res.rounding.seconds];
    fprintf('%4d %5d %12.0f %12.0f %12.0f %12.1f %8.2f %8.3f\n', rows(t, :));
  end
  if ~isempty(csv)
    fid = fopen(csv, 'w');
    fprintf(fid, 'seed,k,xval,former,random200,bound,solve_seconds,round_seconds\n');
    fprintf(fid, '%d,%d,%.17g,%.17g,%.17g,%.17g,%.6g,%.6g\n', rows');
    fclose(fid);
  end
end

function [Q, c] = instance(k, s)
  c = zeros(k, 1);
  if s == 0
    inst = corpus_make('biq', sprintf('b%d_d10_s1', k));
    Q = inst.C(1:k, 1:k);
    return;
  end
  rand('state', s);
  randn('state', s);
  switch mod(s, 4)
    case 1, Q = round(20 * (rand(k) - 0.5));
    case 2, Q = round(200 * (rand(k) - 0.5)) .* (rand(k) < 0.1);
    case 3, Q = round(200 * (rand(k) - 0.5)) .* (rand(k) < 0.5);
    case 0, Q = round(100 * randn(k)); c = round(100 * randn(k, 1));
  end
  Q = triu(Q) + triu(Q, 1)';
end

% The rounding ozmirel.biq used before: the best threshold, then single flips.
function f = former_rule(Q, c, v)
  t = unique([v; 0.5; Inf]);
  T = double(bsxfun(@ge, v, t'));
  [~, i] = min(sum(T .* (Q * T), 1) + c' * T);
  f = local_search(Q, c, T(:, i));
end

function f = random_searches(Q, c, count, s)
  rand('state', 1000 + s);
  f = Inf;
  for r = 1:count
    f = min(f, local_search(Q, c, double(rand(numel(c), 1) < 0.5)));
  end
end

% Best-improvement single flips to a local minimum; returns its cost.
function f = local_search(Q, c, x)
  g = Q * x;
  f = x' * g + c' * x;
  for pass = 1:10 * numel(c)
    d = 1 - 2 * x;
    delta = d .* (2 * g + c) + diag(Q);
    [dmin, j] = min(delta);
    if ~(dmin < -1e-12 * (1 + abs(f))), break; end
    x(j) = x(j) + d(j);
    g = g + d(j) * Q(:, j);
    f = f + dmin;
  end
  f = x' * Q * x + c' * x;
end
