% Memory stays flat over thousands of valid calls of every plug-in (each
% family of problems/families.txt and the three eigen-solvers): the
% resident size of the Octave process after a warm-up and after 3 500 more
% calls differ by less than what one lost work array per call would add.
% Skipped under the sanitizers, whose quarantine holds freed memory back.

%!function kb = resident_kb()
%!  f = fopen('/proc/self/statm'); v = fscanf(f, '%d'); fclose(f);
%!  kb = v(2) * 4;  % pages of 4 KiB
%!endfunction

%!function run_calls(count)
%!  % the families' samples (problems/<family>/sample.m), then the eigen-solvers
%!  n = 40;
%!  o = struct('mxitr', 3);
%!  A = cos((1:n)' * (1:n) / n); A = (A + A') / 2 + n * eye(n);
%!  [~, ~, ~, fam] = ozmirel_family_sample(0);
%!  nfam = numel(fam);
%!  calls = cell(1, nfam);
%!  for k = 1:nfam
%!    [name, nout, args] = ozmirel_family_sample(k, n, o);
%!    calls{k} = {name, nout, args};
%!  end
%!  for c = 1:count
%!    p = mod(c, nfam + 3) + 1;
%!    if p <= nfam
%!      out = cell(1, calls{p}{2});
%!      [out{:}] = feval(calls{p}{1}, calls{p}{3}{:});
%!    else
%!      switch p - nfam
%!        case 1, [V, d] = eigfull(A);
%!        case 2, [Z, w, m] = eigrange(A, 1, 5, struct('range', 3));
%!        case 3, [Z, d, flag] = eigfew(A, 3, 'LA', struct());
%!      end
%!    end
%!  end
%!endfunction

%!test
%! if ! isempty(getenv('OZMIREL_SANITIZED'))
%!   return;
%! end
%! run_calls(700);
%! before = resident_kb();
%! run_calls(3500);
%! growth = resident_kb() - before;
%! % one 40-by-40 double array lost per call would be 3500 * 12.5 KiB = 43 MiB
%! assert(growth < 4096, sprintf('resident size grew by %d KiB', growth));
