function bench_sparse_theta(who, csvfile, names, limit)
%BENCH_SPARSE_THETA  Theta where first order crawls: sparse G(n, p), the hub
%   graph and Hamming graphs, the front door's defaults against csdp, sdpa
%   and dsdp5, side by side on the threads this Octave was started with.
%   bench_sparse_theta(who, csvfile)
%   bench_sparse_theta(who, csvfile, names)
%   who      'ours', 'first' (ours with newton 0: the first-order iteration
%            alone), a peer name ('csdp', 'sdpa', 'dsdp5') or 'all'
%   csvfile  one row per run is appended:
%            instance,n,edges,threads,solver,rep,seconds,itr,value,bound,status
%   names    cell of instance names to run (default: every instance below)
%   limit    seconds a peer may take (default 900)
% Ours: ozmirel.theta(E, 'n', n) with no other option, 3 repeats when a run
% takes less than a minute (medians in the report). A peer runs once per
% instance under the limit and is skipped when its m-by-m Schur matrix
% would not fit in memory or the m^3 scaling of its largest finished run
% predicts more than the limit.
  if nargin < 3, names = {}; end
  if nargin < 4, limit = 900; end
  insts = instances();
  if ! isempty(names), insts = insts(ismember({insts.name}, names)); end
  threads = str2double(getenv('OPENBLAS_NUM_THREADS'));
  if isnan(threads), threads = nproc(); end
  fresh = ! exist(csvfile, 'file');
  fid = fopen(csvfile, 'a');
  if fresh
    fprintf(fid, 'instance,n,edges,threads,solver,rep,seconds,itr,value,bound,status\n');
  end
  row = @(in, solver, rep, sec, itr, val, bnd, st) fprintf(fid, ...
        '%s,%d,%d,%d,%s,%d,%.6g,%d,%.12g,%.12g,%s\n', in.name, in.n, size(in.E, 1), threads, ...
        solver, rep, sec, itr, val, bnd, st);
  peers = {'csdp', 'sdpa', 'dsdp5'};
  if ! any(strcmp(who, {'all', 'ours', 'first'})), peers = {who}; end
  front = {};
  solver = 'ozmirel';
  if strcmp(who, 'first'), front = {'newton', 0}; solver = 'ozmirel-first'; end
  mem = memory_bytes();
  done = struct('csdp', [], 'sdpa', [], 'dsdp5', []);
  [~, order] = sort(arrayfun(@(s) size(s.E, 1), insts));
  tmp = tempname(); mkdir(tmp);
  for ii = order
    in = insts(ii);
    if any(strcmp(who, {'ours', 'first', 'all'}))
      nrep = 3;
      for rep = 1:nrep
        t0 = tic;
        [value, res] = ozmirel.theta(in.E, 'n', in.n, front{:});
        sec = toc(t0);
        row(in, solver, rep, sec, res.itr, value, res.bound, res.exit);
        fflush(fid);
        printf('%-12s %s  %8.2f s %6d itr  %.10g  %s\n', in.name, solver, sec, res.itr, value, ...
               res.exit);
        if sec >= 60, break; end
      end
    end
    if any(strcmp(who, {'ours', 'first'})), continue; end
    file = fullfile(tmp, 'theta.dat-s');
    written = false;
    m = size(in.E, 1) + 1;
    for pi = 1:numel(peers)
      peer = peers{pi};
      skip = '';
      d = done.(peer);
      if 8 * m^2 > mem / 2
        skip = sprintf('skipped: the m-by-m Schur matrix needs %.0f GB', 8 * m^2 / 2^30);
      elseif ! isempty(d)
        [~, k] = max(d(:, 1));
        pred = d(k, 2) * (m / d(k, 1))^3;
        if pred > limit
          skip = sprintf('skipped: predicted %.0f s > %d s (m^3 from m = %d)', pred, limit, d(k, 1));
        end
      end
      if ! isempty(skip)
        row(in, peer, 1, NaN, 0, NaN, NaN, skip);
        printf('%-12s %-8s %s\n', in.name, peer, skip);
        continue;
      end
      if ! written
        f = bench_fam_theta();
        [blocks, b, T] = f.sdpa(struct('n', in.n, 'E', in.E));
        bench_sdpa_write(file, blocks, b, T);
        written = true;
      end
      r = bench_peer(peer, file, limit, threads);
      row(in, peer, 1, r.seconds, 0, r.obj, NaN, r.status);
      fflush(fid);
      printf('%-12s %-8s %8.2f s          %.10g  %s\n', in.name, peer, r.seconds, r.obj, r.status);
      % the m^3 scaling only from runs long enough to be dominated by it
      if strcmp(r.status, 'ok') && r.seconds >= 1, done.(peer)(end + 1, :) = [m, r.seconds]; end
    end
    if written, delete(file); end
  end
  fclose(fid);
  rmdir(tmp);
end

function insts = instances()
  insts = struct('name', {}, 'n', {}, 'E', {});
  for n = [500, 1000, 2000]
    for p = [0.01, 0.05, 0.5]
      [~, E] = bench_graph(n, p, 1);
      insts(end + 1) = struct('name', sprintf('G(%d;%.2f)', n, p), 'n', n, 'E', E);
    end
  end
  for n = [100, 200]
    for p = [0.1, 0.5]
      [~, E] = bench_graph(n, p, 1);
      insts(end + 1) = struct('name', sprintf('G(%d;%.2f)', n, p), 'n', n, 'E', E);
    end
  end
  for n = [100, 400]
    insts(end + 1) = struct('name', sprintf('hub(%d)', n), 'n', n, 'E', [ones(n - 1, 1), (2:n)']);
  end
  [n, E] = bench_hamming(9, 8);
  insts(end + 1) = struct('name', 'H(9;8)', 'n', n, 'E', E);
  [n, E] = bench_hamming(10, 8);
  insts(end + 1) = struct('name', 'H(10;8)', 'n', n, 'E', E);
  [n, E] = bench_hamming(8, [1 2]);
  insts(end + 1) = struct('name', 'H(8;1+2)', 'n', n, 'E', E);
end

function b = memory_bytes()
  b = 16 * 2^30;
  [st, txt] = system('awk ''/MemTotal/ {print $2}'' /proc/meminfo');
  if st == 0 && ! isempty(str2double(txt)), b = 1024 * str2double(txt); end
end
