function R = seeded_random(kind, rows, cols)
%OZMIREL.SEEDED_RANDOM  Random numbers from a fixed seed, leaving the caller's generator as it was.
%
%   R = ozmirel.seeded_random(kind, rows, cols)
%
%   kind  'rand' (uniform in (0, 1)) or 'randn' (standard normal)
%   R     rows-by-cols numbers, the same in every call (one seed for the
%         package's roundings); the state of the global generator is saved
%         before and put back after, so the caller's stream goes on untouched
%
%   Example:
%     isequal(ozmirel.seeded_random('randn', 2, 3), ozmirel.seeded_random('randn', 2, 3))   % 1
%
%   See also OZMIREL.ROUND_BINARY, OZMIREL.STABLE_SWAPS.

  seed = 20240917;
  gen = str2func(kind);
  if exist('rng', 'file') || exist('rng', 'builtin')
    saved = rng();
    rng(seed);
    R = gen(rows, cols);
    rng(saved);
  else   % older Octave: the generator's own state
    saved = gen('state');
    gen('state', seed);
    R = gen(rows, cols);
    gen('state', saved);
  end
end
