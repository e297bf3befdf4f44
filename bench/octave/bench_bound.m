function bench_bound(out, part)
%BENCH_BOUND  The certified bound (option `bound`) against references.
%   bench_bound(out, part) solves a handful of instances per family to ftol 1e-6 and
%   writes a markdown table to the file out (stdout when absent): reference
%   (closed form, brute force or csdp), the bound's relative distance to it,
%   whether the bound stays on the safe side after 0, 1, 5 and 50 iterations
%   and with the defaults, and the seconds of the bound against the solve
%   (the bound's time is that of a solve with mxitr 0 with the bound, less
%   one without; medians of 5), then the cost on four larger instances.
%   part 'cost' runs only the latter. Single-threaded: OPENBLAS_NUM_THREADS=1.
  if nargin < 1 || isempty(out), fid = stdout; else, fid = fopen(out, 'w'); end
  if nargin < 2, part = 'all'; end
  o = struct('ftol', 1e-6, 'max_mu_itr', 50, 'mxitr', 20000, 'rmu', 0.5, 'mu_min', 1e-4, ...
             'mu_max', 1e4, 'max_itr_stag_lev1', 1e5, 'max_itr_stag_lev2', 1e5, ...
             'max_itr_stag_lev3', 1e5, 'bound', 1);
  if strcmp(part, 'cost'), cost_table(fid, o); if fid != stdout, fclose(fid); end, return; end
  fprintf(fid, '| family | instance | n | reference | itr | bound | rel. distance | stopped safe | bound s | solve s |\n');
  fprintf(fid, '|---|---|---|---|---|---|---|---|---|---|\n');
  % ---- theta: closed forms (value -theta, the bound below it) ----
  th = {};
  for q = [5 21 51 101], [n, E] = cycle(q); th(end + 1, :) = {sprintf('C%d', q), n, E, -q * cos(pi / q) / (1 + cos(pi / q))}; end
  for q = [13 29 61 101], [n, E] = paley(q); th(end + 1, :) = {sprintf('Paley %d', q), n, E, -sqrt(q)}; end
  for nk = {[5 2], [7 2], [8 3]}, [n, E] = kneser(nk{1}(1), nk{1}(2)); th(end + 1, :) = {sprintf('Kneser K(%d,%d)', nk{1}), n, E, -nchoosek(nk{1}(1) - 1, nk{1}(2) - 1)}; end
  for c = 1:rows(th)
    [name, n, E, ref] = th{c, :}; m = rows(E) + 1;
    row(fid, 'theta', name, n, ref, @(oo) nthargout(4, @ozmirel_theta, n, m, eye(n) / n, E, oo), o);
  end
  % ---- theta-plus: csdp ----
  for s = 1:3
    nn = [12 20 30](s); rand('state', s); [u, v] = find(triu(rand(nn) < 0.5, 1)); E = [u, v];
    row(fid, 'thetaplus', sprintf('G(%d,0.5) seed %d', nn, s), nn, -tp_csdp(nn, E), ...
        @(oo) nthargout(5, @ozmirel_thetaplus, nn, rows(E) + 1, eye(nn) / nn, E, oo), o);
  end
  [n, E] = paley(17);
  row(fid, 'thetaplus', 'Paley 17', n, -tp_csdp(n, E), @(oo) nthargout(5, @ozmirel_thetaplus, n, rows(E) + 1, eye(n) / n, E, oo), o);
  % ---- BIQ: csdp (brute force agrees below it) ----
  for s = 1:6
    k = [6 8 10 12 14 20](s); rand('state', 100 + s);
    Q = round(200 * (rand(k) - 0.5)); Q = triu(Q) + triu(Q, 1)';
    if s > 3, Q(rand(k) > 0.3) = 0; Q = triu(Q) + triu(Q, 1)'; end
    C = blkdiag(Q, 0);
    row(fid, 'biq', sprintf('k %d, %s', k, ifelse(s > 3, 'density 0.3', 'dense')), k + 1, biq_csdp(C), ...
        @(oo) nthargout(5, @ozmirel_biq, eye(k + 1), C, oo), o);
  end
  % ---- FAP: csdp ----
  for s = 1:6
    n = [6 8 10 12 15 20](s); k = [3 4 2 5 3 6](s);
    [C, p, mE] = fap_instance(n, k, s); mI = numel(p) - mE;
    row(fid, 'fap', sprintf('n %d k %d mE %d mI %d', n, k, mE, mI), n, fap_csdp(C, k, p, mE), ...
        @(oo) nthargout(4, @ozmirel_fap, n, n + numel(p), k, mE, mI, eye(n), C, p, oo), o);
  end
  cost_table(fid, o);
  if fid != stdout, fclose(fid); end
end

% ---- cost on larger instances: the bound against the solve and one iteration ----
function cost_table(fid, o)
  fprintf(fid, '\n| family | instance | n | itr | solve s | bound s | bound / solve | bound / iteration |\n');
  fprintf(fid, '|---|---|---|---|---|---|---|---|\n');
  [n, E] = bench_graph(200, 0.5, 7);
  cost(fid, 'theta', 'G(200,0.5)', n, @(oo) nthargout(4, @ozmirel_theta, n, rows(E) + 1, eye(n) / n, E, oo), o);
  [n, E] = bench_graph(400, 0.1, 8);
  cost(fid, 'theta', 'G(400,0.1)', n, @(oo) nthargout(4, @ozmirel_theta, n, rows(E) + 1, eye(n) / n, E, oo), o);
  rand('state', 9); k = 100; Q = round(200 * (rand(k) - 0.5)); Q(rand(k) > 0.5) = 0;
  Q = triu(Q) + triu(Q, 1)'; C = blkdiag(Q, 0);
  cost(fid, 'biq', 'k 100, density 0.5', k + 1, @(oo) nthargout(5, @ozmirel_biq, eye(k + 1), C, oo), o);
  n = 150; [C, p, mE] = fap_instance(n, 4, 1); mI = numel(p) - mE;
  cost(fid, 'fap', sprintf('n %d k 4 mE %d mI %d', n, mE, mI), n, ...
       @(oo) nthargout(4, @ozmirel_fap, n, n + numel(p), 4, mE, mI, eye(n), C, p, oo), o);
end

function cost(fid, family, name, n, run, o)
  tic; info = run(o); tsolve = toc;
  z = o; z.mxitr = 0; z.bound = 0; z1 = z; z1.bound = 1;
  tb = median(arrayfun(@(r) timed(run, z1), 1:5)) - median(arrayfun(@(r) timed(run, z), 1:5));
  it = o; it.mxitr = 10; it.ftol = 0; it.bound = 0;  % BIQ runs 9 of them: close enough
  titr = median(arrayfun(@(r) timed(run, it), 1:3)) / 10;
  fprintf(fid, '| %s | %s | %d | %d | %.3f | %.4f | %.2f%% | %.2f |\n', family, name, n, info.itr, ...
          tsolve, tb, 100 * tb / tsolve, tb / titr);
end

function row(fid, family, name, n, ref, run, o)
  tic; info = run(o); tsolve = toc;
  safe = true;
  for mx = [0 1 5 50 -1]
    if mx < 0, oo = struct('bound', 1); else, oo = o; oo.mxitr = mx; end
    b = run(oo).bound;
    safe = safe && b <= ref + 1e-7 * abs(ref);  % csdp prints 8 digits
  end
  z = o; z.mxitr = 0; z1 = z; z.bound = 0;
  tb = median(arrayfun(@(r) timed(run, z1), 1:5)) - median(arrayfun(@(r) timed(run, z), 1:5));
  fprintf(fid, '| %s | %s | %d | %.10g | %d | %.10g | %+.2e | %s | %.4f | %.3f |\n', family, name, n, ref, ...
          info.itr, info.bound, (ref - info.bound) / abs(ref), ifelse(safe, 'yes', 'NO'), max(tb, 0), tsolve);
end

function t = timed(run, o)
  tic; run(o); t = toc;
end

function v = ifelse(c, a, b)
  if c, v = a; else, v = b; end
end

function [n, E] = cycle(q)
  n = q; E = sort([(1:q)', [2:q, 1]'], 2);
end

function [n, E] = paley(q)
  sq = unique(mod((1:q - 1) .^ 2, q));
  [u, v] = find(triu(ismember(mod((0:q - 1)' - (0:q - 1), q), sq), 1));
  n = q; E = [u, v];
end

function [n, E] = kneser(N, k)
  S = nchoosek(1:N, k); n = rows(S); A = zeros(n);
  for i = 1:n, for j = i + 1:n, A(i, j) = isempty(intersect(S(i, :), S(j, :))); end, end
  [u, v] = find(A); E = [u, v];
end

function [C, p, mE] = fap_instance(n, k, s)
  C = (cos(0.7 * (1:n)' * (1:n) + s) + cos(0.3 * ((1:n)' + (1:n)) + 2 * s)) / 2;
  [I, J] = find(triu(ones(n), 1)); p = I + n * (J - 1);
  rand('state', s); p = p(randperm(numel(p)));
  p = p(1:min(numel(p), 3 * n)); mE = floor(numel(p) / 3) * (k > 2);
end

function v = tp_csdp(n, E)
  [p, d] = ozmirel_csdp_thetaplus(n, E);   % tests/octave, like ozmirel_csdp
  v = (p + d) / 2;
end

function v = biq_csdp(C)
  [p, d] = ozmirel_csdp_biq(C);
  v = -(p + d) / 2;
end

function v = fap_csdp(C, k, p, mE)
  [pv, dv] = ozmirel_csdp_fap(C, k, p, mE);
  v = -(pv + dv) / 2;
end
