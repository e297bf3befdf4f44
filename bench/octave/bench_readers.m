function t = bench_readers(reps, edges, entries)
%BENCH_READERS  ozmirel.read_dimacs and ozmirel.read_biqmac against a bare fscanf of the same file.
%
%   t = bench_readers(reps, edges, entries)
%
%   reps     repeats (default 5); the reader and the bare scan alternate
%   edges    edges of the DIMACS file, a seeded G(n, 0.5) (default 250 000)
%   entries  entries of the BiqMac file, one triangle of a seeded k-by-k
%            matrix (default 62 000)
%
%   The bare scan is what a reader cannot do without: fscanf of the edge or
%   entry lines into numbers, no checks. Prints the medians in seconds and
%   their ratio; t holds them as [dimacs, bare; biqmac, bare].
%
%   Example (from the repository root, after make mex):
%     addpath('build/mex'); addpath('bench/octave'); bench_readers(5)

  if nargin < 1 || isempty(reps), reps = 5; end
  if nargin < 2 || isempty(edges), edges = 250000; end
  if nargin < 3 || isempty(entries), entries = 62000; end
  rand('seed', 1);
  tmp = tempname(); mkdir(tmp);
  cleanup = onCleanup(@() confirm_and_remove(tmp));

  n = ceil((1 + sqrt(1 + 16 * edges)) / 2);        % G(n, 1/2) has about edges edges
  [u, v] = find(triu(rand(n) < 0.5, 1));
  u = u(1:min(end, edges)); v = v(1:min(end, edges));
  col = fullfile(tmp, 'g.col');
  fid = fopen(col, 'w');
  fprintf(fid, 'c seeded G(%d, 0.5)\np edge %d %d\n', n, n, numel(u));
  fprintf(fid, 'e %d %d\n', [u, v]');
  fclose(fid);

  k = ceil((sqrt(1 + 8 * entries) - 1) / 2);
  [i, j] = find(triu(true(k)));
  i = i(1:entries); j = j(1:entries);
  w = round(200 * rand(entries, 1) - 100);
  bq = fullfile(tmp, 'q.txt');
  fid = fopen(bq, 'w');
  fprintf(fid, '%d %d\n', k, entries);
  fprintf(fid, '%d %d %d\n', [i, j, w]');
  fclose(fid);

  s = zeros(reps, 4);
  for r = 1:reps
    tic; ozmirel.read_dimacs(col); s(r, 1) = toc;
    tic; bare(col, 2, ' e %d %d'); s(r, 2) = toc;
    tic; ozmirel.read_biqmac(bq); s(r, 3) = toc;
    tic; bare(bq, 1, '%d %d %f'); s(r, 4) = toc;
  end
  t = reshape(median(s, 1), 2, 2)';
  fprintf('reader           file                      median s   bare fscanf s   ratio\n');
  fprintf('read_dimacs      %7d edges, n = %5d    %8.3f   %13.3f   %5.1f\n', numel(u), n, t(1, 1), t(1, 2), t(1, 1) / t(1, 2));
  fprintf('read_biqmac      %7d entries, k = %4d   %8.3f   %13.3f   %5.1f\n', entries, k, t(2, 1), t(2, 2), t(2, 1) / t(2, 2));
end

% The numbers of the lines after the header, nothing checked.
function v = bare(file, header, fmt)
  fid = fopen(file, 'r');
  for h = 1:header
    fgetl(fid);
  end
  v = fscanf(fid, fmt, [3, Inf]);
  fclose(fid);
end

function confirm_and_remove(tmp)
  confirm_recursive_rmdir(false, 'local');
  rmdir(tmp, 's');
end
