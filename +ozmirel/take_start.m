function [start, args, mu_given] = take_start(caller, args)
%OZMIREL.TAKE_START  Takes the option 'start' out of a front-door call's options.
%
%   [start, args, mu_given] = ozmirel.take_start(caller, args)
%
%   caller    name shown in messages, e.g. 'ozmirel.theta'
%   args      cell array of options as ozmirel.merge_options takes them: {},
%             {opts}, {name, value, ...} or {opts, name, value, ...}
%
%   start     the value of 'start' (a field of opts or a name/value pair; the
%             last one given wins), [] when there is none
%   args      the same options without 'start', for ozmirel.merge_options
%   mu_given  true when the options set 'mu' themselves (it then wins over
%             the start's last mu)
%
%   Example:
%     [start, args] = ozmirel.take_start('demo', {'ftol', 1e-5, 'start', struct()});
%     % start is struct(), args is {'ftol', 1e-5}
%
%   See also OZMIREL.WARM_START, OZMIREL.MERGE_OPTIONS.

  start = [];
  mu_given = false;
  k = 1;
  if ~isempty(args) && isstruct(args{1}) && isscalar(args{1})
    if isfield(args{1}, 'start')
      start = args{1}.start;
      args{1} = rmfield(args{1}, 'start');
    end
    mu_given = isfield(args{1}, 'mu');
    k = 2;
  elseif ~isempty(args) && (isstruct(args{1}) || (isnumeric(args{1}) && isempty(args{1})))
    k = 2;
  end
  keep = true(size(args));
  for j = k:2:numel(args) - 1
    name = args{j};
    if isstring(name) && isscalar(name), name = char(name); end
    if ischar(name) && strcmp(name, 'start')
      start = args{j + 1};
      keep([j, j + 1]) = false;
    elseif ischar(name) && strcmp(name, 'mu')
      mu_given = true;
    end
  end
  args = args(keep);
  if any(~keep) && isempty(start)
    error('ozmirel:start', '%s: ''start'' must be an earlier result (res) of %s, not empty.', caller, caller);
  end
end
