% Memory stays flat over thousands of valid calls of all seven plug-ins: the
% resident size of the Octave process after a warm-up and after 3 500 more
% calls differ by less than what one lost work array per call would add.
% Skipped under the sanitizers, whose quarantine holds freed memory back.

%!function kb = resident_kb()
%!  f = fopen('/proc/self/statm'); v = fscanf(f, '%d'); fclose(f);
%!  kb = v(2) * 4;  % pages of 4 KiB
%!endfunction

%!function run_calls(count)
%!  n = 40;
%!  [u, v] = find(triu(mod((1:n)' + (1:n), 3) == 0, 1)); E = [u, v];
%!  C = cos((1:n)' * (1:n) / n); C = (C + C') / 2;
%!  [I, J] = find(triu(ones(n), 1)); p = I + n * (J - 1); p = p(1:50);
%!  A = C + n * eye(n);
%!  o = struct('mxitr', 3);
%!  for c = 1:count
%!    switch mod(c, 7)
%!      case 0, [X, S, y, info] = ozmirel_theta(n, rows(E) + 1, eye(n) / n, E, o);
%!      case 1, [X, S, y, Z, info] = ozmirel_thetaplus(n, rows(E) + 1, eye(n) / n, E, o);
%!      case 2, [X, S, y, Z, info] = ozmirel_biq(eye(n), C, o);
%!      case 3, [X, S, y, info] = ozmirel_fap(n, n + 50, 3, 20, 30, eye(n), C, p, o);
%!      case 4, [V, d] = eigfull(A);
%!      case 5, [Z, w, m] = eigrange(A, 1, 5, struct('range', 3));
%!      case 6, [Z, d, flag] = eigfew(A, 3, 'LA', struct());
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
