function bench_exact(names, csv, varargin)
%BENCH_EXACT  The exact searches on BiqMac instances: optimum, proof, nodes, time, root bounds.
%   bench_exact(names, csv, 'name', value, ...) runs ozmirel.biq_exact
%   (be, bqp, gka: *.sparse) or ozmirel.maxcut_exact (g05, pm1s/pm1d, w,
%   pw, t2g/t3g, ising) on each named instance of ../shared/benchmarks/biqmac
%   (the folder from the environment variable OZMIREL_BIQMAC, else
%   /work/shared/benchmarks/biqmac), with the options given (e.g. 'max_time',
%   600), and appends a row per instance to the csv file: instance, family,
%   n, best known, proven (1/0), value, bound, exit, nodes, seconds, root
%   bound with cuts, root bound without, plug-in iterations, solves.
%   Values are in the instance's own sense (max-cut: the cut; BIQ: the minimum).
%   The known values come from refs.csv beside the folder.
  folder = getenv('OZMIREL_BIQMAC');
  if isempty(folder), folder = '/work/shared/benchmarks/biqmac'; end
  refs = read_refs(fullfile(folder, '..', 'refs.csv'));
  if ischar(names), names = {names}; end
  for t = 1:numel(names)
    name = names{t};
    file = fullfile(folder, name);
    if exist(file, 'file') ~= 2, file = [file '.sparse']; end
    known = NaN; proven = 0;
    i = find(strcmp(refs.name, name), 1);
    if ~isempty(i), known = refs.best(i); proven = refs.proven(i); end
    if ~isempty(regexp(file, '\.sparse$', 'once'))
      family = 'biq';
      [v, res] = ozmirel.biq_exact(file, [], varargin{:});
      n = numel(res.x);
    else
      family = 'maxcut';
      [v, res] = ozmirel.maxcut_exact(file, varargin{:});
      n = numel(res.cut);
    end
    fprintf('%s %s n=%d known %.10g: value %.10g bound %.10g %s nodes %d %.1f s root %.6g basic %.6g\n', ...
            name, family, n, known, v, res.bound, res.exit, res.nodes, res.time, res.root_bound, res.root_bound_basic);
    fflush(stdout);
    if ~isempty(csv)
      fid = fopen(csv, 'a');
      fprintf(fid, '%s,%s,%d,%.10g,%d,%.10g,%.10g,%s,%d,%.2f,%.6f,%.6f,%d,%d\n', name, family, n, known, proven, ...
              v, res.bound, res.exit, res.nodes, res.time, res.root_bound, res.root_bound_basic, ...
              res.tree.itr, res.tree.solves);
      fclose(fid);
    end
  end
end

function refs = read_refs(file)
  refs = struct('name', {{}}, 'best', [], 'proven', []);
  if exist(file, 'file') ~= 2, return; end
  lines = strsplit(fileread(file), "\n");
  for l = 1:numel(lines)
    f = strsplit(lines{l}, ',', 'CollapseDelimiters', false);
    if numel(f) < 9, continue; end
    refs.name{end + 1} = f{2};
    refs.best(end + 1) = str2double(f{8});
    refs.proven(end + 1) = str2double(f{9});
  end
end
