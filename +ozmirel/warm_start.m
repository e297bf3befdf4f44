function [plug, X0] = warm_start(family, caller, start, plug, X0, m, mu_given)
%OZMIREL.WARM_START  Plug-in options and starting matrix for a start from an earlier result.
%
%   [plug, X0] = ozmirel.warm_start(family, caller, start, plug, X0, m, mu_given)
%
%   family    a name ozmirel.families lists, e.g. 'theta'
%   caller    name shown in messages, e.g. 'ozmirel.theta'
%   start     an earlier result (res) of the same front-door function on a
%             problem of the same order, or [] for the standard start
%   plug      the plug-in's options (ozmirel.merge_options)
%   X0        the standard starting matrix, n-by-n
%   m         number of constraint rows of this problem (the length of y)
%   mu_given  true when the caller set mu: the start's last mu is then not used
%
%   Always sets plug.report_mu = 1, so that the result carries its last mu
%   (res.mu) for a later start. With a start, X0 becomes start.X and plug gets
%   y0 = start.y, S0 = start.S (Z0 = start.Z for thetaplus and biq) and
%   mu = start.mu. A y of another length (a graph with other edges, a FAP
%   with other pairs) is left out: the first iteration rebuilds y from S and X.
%   Anything else is an error that says what does not fit.
%
%   Example:
%     [~, res] = ozmirel.theta([1 2; 2 3; 3 4; 4 5; 1 5]);
%     [plug, X0] = ozmirel.warm_start('theta', 'demo', res, ozmirel.options('theta'), eye(5) / 5, 6, false);
%
%   See also OZMIREL.TAKE_START, OZMIREL.THETA.

  plug.report_mu = 1;
  if isempty(start) && ~isstruct(start)
    return;
  end
  n = size(X0, 1);
  % the fields that tell the front door's results apart (family.txt)
  fam = ozmirel.families();
  mine = fam(strcmp({fam.name}, family)).start;
  need = [{'X', 'S', 'y', 'mu'}, mine.marks];
  ok = isstruct(start) && isscalar(start) && all(isfield(start, need)) && ...
       ~any(isfield(start, mine.without));
  if ~ok
    error('ozmirel:start', ['%s: ''start'' must be an earlier result of %s (its second output, ' ...
                            'a struct with the fields %s).'], caller, caller, strjoin(need, ', '));
  end
  if ~(isnumeric(start.X) && isequal(size(start.X), [n n]))
    error('ozmirel:start', ['%s: ''start'' is the result for ' mine.what '; this is ' ...
                            mine.what '.'], caller, size(start.X, 1) + mine.offset, n + mine.offset);
  end
  fields = {'X', 'S'};
  if isfield(start, 'Z') && any(strcmp(mine.marks, 'Z'))
    fields{end + 1} = 'Z';
  end
  for f = fields
    v = start.(f{1});
    if ~(isnumeric(v) && isreal(v) && isequal(size(v), [n n]) && all(isfinite(v(:))))
      error('ozmirel:start', '%s: start.%s must be a finite real %d-by-%d matrix.', caller, f{1}, n, n);
    end
  end
  if ~(isnumeric(start.mu) && isreal(start.mu) && isscalar(start.mu) && isfinite(start.mu) && start.mu > 0)
    error('ozmirel:start', '%s: start.mu must be a positive finite scalar (the last mu of that solve).', caller);
  end
  X0 = double(full(start.X));
  plug.S0 = double(full(start.S));
  if any(strcmp(fields, 'Z'))
    plug.Z0 = double(full(start.Z));
  end
  y = start.y;
  if isnumeric(y) && isreal(y) && isvector(y) && numel(y) == m && all(isfinite(y))
    plug.y0 = double(full(y(:)));
  end
  if ~mu_given
    plug.mu = double(start.mu);
  end
end
