function R = seeded_random(kind, rows, cols)
%OZMIREL.SEEDED_RANDOM  Random numbers from a fixed seed, leaving the caller's generators as they were.
%
%   R = ozmirel.seeded_random(kind, rows, cols)
%
%   kind  'rand' (uniform in (0, 1)) or 'randn' (standard normal)
%   R     rows-by-cols numbers, the same in every call (one seed for the
%         package's roundings)
%
%   The caller's streams go on untouched, whichever generators serve them:
%   the states of rand and randn (what rng sets) and, when the caller
%   switched to the old generators with rand('seed', s) or randn('seed', s),
%   their seeds and that choice. All of it is saved before the draw and put
%   back after it, also after an error or an interrupt.
%
%   Example:
%     isequal(ozmirel.seeded_random('randn', 2, 3), ozmirel.seeded_random('randn', 2, 3))   % 1
%     rand('seed', 7); a = rand(1, 3); rand('seed', 7);
%     ozmirel.seeded_random('rand', 4, 4); isequal(rand(1, 3), a)                          % 1
%
%   See also OZMIREL.ROUND_BINARY, OZMIREL.STABLE_SWAPS.

  seed = 20240917;
  gen = str2func(kind);
  saved = struct('rand', rand('state'), 'randn', randn('state'), ...
                 'rand_seed', rand('seed'), 'randn_seed', randn('seed'));
  % one uniform draw tells which generators serve the caller: the old ones
  % leave the Mersenne twister's state as it was (rand('seed', s) restores the
  % draw's effect on them exactly)
  rand(1);
  old = isequal(rand('state'), saved.rand);
  restore = onCleanup(@() put_back(saved, old, kind));
  gen('state', seed);
  R = gen(rows, cols);
end

% The states first, the one drawn from last (it serves the next draw of its
% kind), then the old generators' seeds, which switch back to them.
function put_back(saved, old, kind)
  if strcmp(kind, 'rand')
    randn('state', saved.randn);
    rand('state', saved.rand);
  else
    rand('state', saved.rand);
    randn('state', saved.randn);
  end
  if old
    rand('seed', saved.rand_seed);
    randn('seed', saved.randn_seed);
  end
end
