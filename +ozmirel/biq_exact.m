function [value, res] = biq_exact(Q, varargin)
%OZMIREL.BIQ_EXACT  Proven minimum of x'Qx + c'x over binary x, by branch and bound over certified SDP bounds.
%
%   value = ozmirel.biq_exact(Q)
%   [value, res] = ozmirel.biq_exact(Q, c)
%   [value, res] = ozmirel.biq_exact(Q, c, opts)
%   [value, res] = ozmirel.biq_exact(Q, c, 'name', value, ...)   (c may be [] or left out)
%
%   Q     k-by-k real matrix (x'Qx exactly, as in ozmirel.biq) or a BiqMac file name
%   c     k-vector of linear costs (default zeros)
%   opts  a struct or name/value pairs:
%           verbose     0 silent (default); 1 a progress line about once a
%                       second (nodes, open nodes, best, global bound, gap,
%                       time) and a summary; 2 a line per node
%           max_nodes   stop after this many nodes (default Inf)
%           max_time    stop after this many seconds (default Inf)
%           cuts        2 (default): triangle and pentagonal inequalities,
%                       separated from each node's X and added to the cost
%                       with nonnegative multipliers (each such solve is
%                       itself a certified bound); 1: triangles only; 0: the
%                       basic relaxation only
%           cut_rounds  multiplier updates at the root (default 400) and at
%           node_cut_rounds  every other node (default 20); each is a short
%                       solve of round_itr iterations (default 30), the best
%                       multipliers then get a full one; the rounds end
%                       early when the bound prunes the node or has not
%                       risen for a fifth of them (at least 10). With the
%                       defaults g05_60.0 and w01_100.0 are proven at the
%                       root; many short rounds give a tighter bound than
%                       fewer long ones for the same iterations
%           leaf_size   a node with at most this many free variables is
%                       solved by enumeration (default 8)
%           node_itr    solver iterations between two bound checks (default 100)
%           node_max_itr  solver iterations per bound (default 3000)
%           ftol        accuracy of the node solves (default 1e-5)
%           gap_abs     also prune a node whose bound is within gap_abs of the
%                       best value (default 0: exact)
%           roundings   random hyperplanes of the rounding at a node (default 16;
%                       the root uses 256; 0: no rounding, the values then
%                       come from enumerated nodes only)
%           threads     nodes solved at once, each solve in a worker thread
%                       (ozmirel_biq_batch): 0 (default) as many as the
%                       cores the load average leaves free, 1 one at a time
%           test_bound_shift  added to every node bound before it is
%                       compared (default 0; a positive value makes the
%                       search unsafe: it exists to test that the comparison
%                       decides the answer)
%
%   value  the minimum when res.exit is "optimal", else the best value found
%   res    struct with
%            x         an optimal (best found) x, k-by-1 of 0 and 1
%            value     its cost x'Qx + c'x
%            bound     proven lower bound on the minimum (equal to value when
%                      optimal, or above value - gap_abs when gap_abs > 0)
%            gap       value - bound (0 when optimal)
%            exit      "optimal", "node limit", "time limit" or "interrupted"
%                      (Ctrl-C during a node's solve, where the search spends
%                      most of its time: it ends at once with what it has;
%                      elsewhere Octave's own interrupt ends the call)
%            nodes     nodes solved
%            root_bound, root_bound_basic  the root's bound with and without cuts
%            integral  true when every x'Qx + c'x is a whole number: a node is
%                      then pruned when its bound exceeds best - 1
%            time      wall seconds
%            tree      nodes, pruned, enumerated, branched, open (left at the
%                      end), max_depth, solves (plug-in calls), itr (their
%                      iterations), cuts (at the root), threads, history (rows of
%                      time, nodes, open nodes, best, global bound), improved
%                      (rows of time, nodes, new best value)
%
%   A node fixes some variables; x'Qx + c'x on its free variables is again a
%   BIQ of lower order (the fixed ones fold into c and a constant), whose
%   relaxation ozmirel_biq solves, warm-started from the parent's X, y, S, Z
%   with the fixed rows and columns taken out. A node is pruned only by the
%   plug-in's certified bound (info.bound, valid however the solve ended),
%   less an allowance for the rounding of the folded cost, against the best
%   value found: strictly above it less 1 for integral data, at least it
%   otherwise. Its solve stops as soon as the bound prunes it. The search
%   takes the open node of lowest bound and branches on the variable whose
%   X(i,k+1) is nearest to 1/2. Each node's X is rounded (ozmirel.round_binary)
%   for better values. With several threads the open nodes of lowest bound
%   are solved together, one per thread, so the node count can differ from
%   a run on one thread; the answer does not.
%
%   Example (min -x1 - x2 + 4 x1 x2: the optimum is -1):
%     [value, res] = ozmirel.biq_exact([-1 4; 0 -1]);
%     [value, res.bound]      % -1  -1
%
%   See also OZMIREL.MAXCUT_EXACT, OZMIREL.BIQ, OZMIREL_BIQ.

  caller = 'ozmirel.biq_exact';
  t0 = tic;
  [c, args] = split_linear(varargin);
  if isstring(Q) && isscalar(Q), Q = char(Q); end
  if ischar(Q)
    Q = ozmirel.read_biqmac(Q);
  end
  if ~((isnumeric(Q) || islogical(Q)) && ismatrix(Q) && isreal(Q)) || size(Q, 1) ~= size(Q, 2) || isempty(Q)
    error('ozmirel:biq_exact', '%s: Q must be a non-empty real square matrix or a BiqMac file name.', caller);
  end
  Q = double(full(Q));
  k = size(Q, 1);
  [bi, bj] = find(~isfinite(Q), 1);
  if ~isempty(bi)
    error('ozmirel:biq_exact', '%s: Q(%d,%d) = %g is not finite.', caller, bi, bj, Q(bi, bj));
  end
  if isempty(c)
    c = zeros(k, 1);
  end
  if ~((isnumeric(c) || islogical(c)) && isreal(c) && isvector(c) && numel(c) == k)
    error('ozmirel:biq_exact', '%s: c must be a real vector of %d entries, one per variable.', caller, k);
  end
  c = double(full(c(:)));
  if ~all(isfinite(c))
    error('ozmirel:biq_exact', '%s: c(%d) is not finite.', caller, find(~isfinite(c), 1));
  end
  opts = exact_options(caller, args);
  res = ozmirel.bb_search(Q, c, opts, caller, t0);
  value = res.value;
end

% The linear term is the first argument unless it starts the options.
function [c, args] = split_linear(args)
  c = [];
  if ~isempty(args) && ~isstruct(args{1}) && ~ischar(args{1}) && ~isstring(args{1})
    c = args{1};
    args = args(2:end);
  end
end

function opts = exact_options(caller, args)
  opts = ozmirel.bb_options();
  if ~isempty(args) && isstruct(args{1})
    given = args{1};
    names = fieldnames(given);
    vals = struct2cell(given);
    pairs = [names(:)'; vals(:)'];
    args = [pairs(:)', args(2:end)];
  end
  if mod(numel(args), 2) ~= 0
    error('ozmirel:biq_exact', '%s: options come as a struct or as name/value pairs.', caller);
  end
  valid = fieldnames(opts);
  for a = 1:2:numel(args)
    name = args{a};
    if isstring(name), name = char(name); end
    if ~ischar(name) || ~any(strcmp(valid, name))
      if ~ischar(name), name = '?'; end
      error('ozmirel:biq_exact', '%s: unknown option ''%s''. Valid options: %s.', ...
            caller, name, strjoin(valid', ', '));
    end
    v = args{a + 1};
    ok = isnumeric(v) && isreal(v) && isscalar(v) && ~isnan(v);
    if ok
      switch name
        case {'max_nodes', 'max_time'}
          ok = v > 0;
        case 'cuts'
          ok = any(v == [0 1 2]);
        case 'verbose'
          ok = any(v == [0 1 2 3]);
        case {'cut_rounds', 'node_cut_rounds', 'leaf_size', 'roundings', 'threads'}
          ok = v >= 0 && v == fix(v) && isfinite(v);
        case {'node_itr', 'node_max_itr', 'round_itr'}
          ok = v >= 1 && v == fix(v) && isfinite(v);
        case 'ftol'
          ok = v > 0 && v < 1;
        case 'gap_abs'
          ok = v >= 0 && isfinite(v);
        case 'test_bound_shift'
          ok = isfinite(v);
      end
    end
    if ~ok
      error('ozmirel:biq_exact', '%s: option ''%s'' has an invalid value.', caller, name);
    end
    opts.(name) = double(v);
  end
  opts.leaf_size = min(opts.leaf_size, 16);
end
