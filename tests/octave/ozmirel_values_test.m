% End-to-end tests of what the plug-ins accept: repeated edges, non-finite
% matrices, option values and their allowed ranges, and the early ends of a
% solve ("numerical failure", "time limit").

%!shared calls
%! % one valid call per solver: name, outputs, arguments with opts last
%! [n, E] = ozmirel_graphs('cycle', 5);
%! C = cos((1:4)' * (1:4)); C = (C + C') / 2;
%! [I, J] = find(triu(ones(4), 1)); p = I + 4 * (J - 1);
%! calls = {
%!   'ozmirel_theta',     4, {n, 6, eye(n) / n, E, struct()}
%!   'ozmirel_thetaplus', 5, {n, 6, eye(n) / n, E, struct()}
%!   'ozmirel_biq',       5, {eye(4), C, struct()}
%!   'ozmirel_fap',       4, {4, 4 + 6, 3, 2, 4, eye(4), C, p, struct()}
%! };

%!function msg = error_of(name, nout, args)
%!  msg = '';
%!  out = cell(1, nout);
%!  try
%!    [out{:}] = feval(name, args{:});
%!  catch e
%!    msg = e.message;
%!  end
%!endfunction

%!function args = with_opts(args, o)
%!  args{end} = o;
%!endfunction

## A repeated edge, in either order, is named by both of its rows: it made
## the constraint rows dependent and the answer wrong though "optimal".
%!test
%! [n, E] = ozmirel_graphs('cycle', 5);
%! for name = {'ozmirel_theta', 'ozmirel_thetaplus'}
%!   nout = 4 + strcmp(name{1}, 'ozmirel_thetaplus');
%!   got = error_of(name{1}, nout, {n, 7, eye(n) / n, [E; 2 1], struct()});
%!   assert(got, [name{1} ': E(1,:) = [1 2] and E(6,:) = [2 1] name the same edge {1,2}; list each edge once.']);
%!   got = error_of(name{1}, nout, {n, 7, eye(n) / n, [E(1:3, :); E(3, :); E(4:5, :)], struct()});
%!   assert(got, [name{1} ': E(3,:) = [3 4] and E(4,:) = [3 4] name the same edge {3,4}; list each edge once.']);
%! end

## NaN and Inf in X0, C and the gateways' A are argument errors naming the
## entry, before LAPACK or ARPACK could see them (no XERBLA text).
%!test
%! X = eye(5) / 5; X(2, 4) = NaN;
%! [n, E] = ozmirel_graphs('cycle', 5);
%! assert(error_of('ozmirel_theta', 4, {n, 6, X, E, struct()}), ...
%!        'ozmirel_theta: X0 must hold finite values only (X0(2,4) is NaN).');
%! C = cos((1:4)' * (1:4)); Cbad = C; Cbad(3, 1) = -Inf;
%! assert(error_of('ozmirel_biq', 5, {eye(4), Cbad, struct()}), ...
%!        'ozmirel_biq: C must hold finite values only (C(3,1) is -Inf).');
%! [I, J] = find(triu(ones(4), 1)); p = I + 4 * (J - 1);
%! Cbad = C; Cbad(4, 4) = Inf;
%! assert(error_of('ozmirel_fap', 4, {4, 10, 3, 2, 4, eye(4), Cbad, p, struct()}), ...
%!        'ozmirel_fap: C must hold finite values only (C(4,4) is Inf).');
%! A = eye(30); A(1, 2) = NaN;
%! assert(error_of('eigfull', 2, {A}), ...
%!        'eigfull: eigfull: matrix must hold finite values in its upper triangle (A(1,2) is NaN).');
%! assert(error_of('eigrange', 3, {A, 0, 1, struct('range', 2)}), ...
%!        'eigrange: matrix must hold finite values in its upper triangle (A(1,2) is NaN).');
%! assert(error_of('eigfew', 3, {A, 2, 'LA', struct()}), ...
%!        'eigfew: matrix must hold finite values (A(1,2) is NaN).');
%! % the gateways read only the upper triangle: a NaN below it is no error
%! [V, d] = eigfull(A'); assert(d, ones(30, 1), 1e-12);
%! assert(error_of('eigrange', 3, {eye(3), 0, 1, struct('abstol', NaN)}), ...
%!        'eigrange: option field ''abstol'' must be a finite number (it is NaN).');
%! assert(error_of('eigfew', 3, {eye(30), 2, 'LA', struct('tol', Inf)}), ...
%!        'eigfew: option field ''tol'' must be a finite number (it is Inf).');

## Option values outside their allowed range, in every solver: the message
## names the field, the range and the value.
%!test
%! cases = {
%!   'mu',       0,    'option field ''mu'' must be a finite number greater than 0 (it is 0).'
%!   'mu',       NaN,  'option field ''mu'' must be a finite number greater than 0 (it is NaN).'
%!   'mu_min',   -1,   'option field ''mu_min'' must be a finite number greater than 0 (it is -1).'
%!   'mu_max',   0,    'option field ''mu_max'' must be a finite number greater than 0 (it is 0).'
%!   'rmu',      0,    'option field ''rmu'' must be a finite number greater than 0 (it is 0).'
%!   'rho',      2,    'option field ''rho'' must be a finite number in (0, 2) (it is 2).'
%!   'rho',      0,    'option field ''rho'' must be a finite number in (0, 2) (it is 0).'
%!   'ftol',     Inf,  'option field ''ftol'' must be a finite number (it is Inf).'
%!   'delta_mu_l', -Inf, 'option field ''delta_mu_l'' must be a finite number (it is -Inf).'
%!   'max_itr_stag_lev1', -1, 'option field ''max_itr_stag_lev1'' must be a finite number at least 0 within the 32-bit integer range (it is -1).'
%!   'max_itr_stag_lev3', -0.5 - 1, 'option field ''max_itr_stag_lev3'' must be a finite number at least 0 within the 32-bit integer range (it is -1.5).'
%!   'mxitr',    NaN,  'option field ''mxitr'' must be a finite number within the 32-bit integer range (it is NaN).'
%!   'max_time', -1,   'option field ''max_time'' must be a finite number at least 0 (it is -1).'
%!   'max_time', -Inf, 'option field ''max_time'' must be a finite number at least 0 (it is -Inf).'
%!   'max_time', NaN,  'option field ''max_time'' must be a finite number at least 0 (it is NaN).'
%! };
%! for s = 1:rows(calls)
%!   for c = 1:rows(cases)
%!     args = with_opts(calls{s, 3}, struct(cases{c, 1}, cases{c, 2}));
%!     got = error_of(calls{s, 1}, calls{s, 2}, args);
%!     assert(got, [calls{s, 1} ': ' cases{c, 3}], sprintf('%s, case %d', calls{s, 1}, c));
%!   end
%!   args = with_opts(calls{s, 3}, struct('mu_min', 2, 'mu_max', 1));
%!   assert(error_of(calls{s, 1}, calls{s, 2}, args), [calls{s, 1} ...
%!          ': option fields ''mu_min'' and ''mu_max'' must satisfy mu_min <= mu_max (they are 2 and 1).']);
%!   % an absent field keeps its default in the comparison (mu_min 1)
%!   args = with_opts(calls{s, 3}, struct('mu_max', 0.5));
%!   assert(error_of(calls{s, 1}, calls{s, 2}, args), [calls{s, 1} ...
%!          ': option fields ''mu_min'' and ''mu_max'' must satisfy mu_min <= mu_max (they are 1 and 0.5).']);
%! end

%!function info = nth_info(n, E, o)
%!  [~, ~, ~, info] = ozmirel_theta(n, rows(E) + 1, eye(n) / n, E, o);
%!endfunction

## Values with a defined meaning stay accepted: mxitr <= 0 runs no iteration,
## a negative ftol never stops by optimality, rmu = 1 keeps mu fixed, rmu > 1
## turns the adaptation round, mu below mu_min, rho just below 2, stagnation
## counts of 0.
%!test
%! [n, E] = ozmirel_graphs('cycle', 5);
%! run = @(o) nth_info(n, E, o);
%! i = run(struct('mxitr', -3));
%! assert(i.itr, 0); assert(i.exit, 'exceed max iteration');
%! i = run(struct('mxitr', 40, 'ftol', -1));
%! assert(i.itr, 40); assert(i.exit, 'exceed max iteration');
%! for o = {struct('rmu', 2), struct('mu', 1e-3), struct('rho', 1.999), ...
%!          struct('max_itr_stag_lev1', 0, 'max_itr_stag_lev2', 0, 'max_itr_stag_lev3', 0), ...
%!          struct('delta_mu_l', -1, 'delta_mu_u', 5), struct('max_time', 0), ...
%!          struct('max_time', Inf), struct('progress', 0)}
%!   i = run(o{1});
%!   assert(isfinite(i.pobj) && isfinite(i.dinf));
%! end

## progress: labelled lines while the solve runs, nothing when absent; the
## iterates do not change.
%!test
%! [n, E] = ozmirel_graphs('cycle', 51);
%! o = struct('mxitr', 400, 'ftol', -1, 'max_mu_itr', 10);
%! out0 = evalc('[X0, ~, ~, i0] = ozmirel_theta(n, n + 1, eye(n) / n, E, o);');
%! o.progress = 1e-9;
%! out1 = evalc('[X1, ~, ~, i1] = ozmirel_theta(n, n + 1, eye(n) / n, E, o);');
%! assert(isempty(out0));
%! lines = strsplit(strtrim(out1), "\n");
%! assert(numel(lines) >= 10);
%! assert(all(strncmp(lines, 'progress: ', 10)));
%! assert(! isempty(regexp(lines{end}, 'iteration \d+ .*errmax \S+  mu ', 'once')));
%! assert(isequal(X0, X1) && isequal(i0, i1));

## rmu = 1 keeps mu where it started: every iteration line shows the same mu.
%!test
%! [n, E] = ozmirel_graphs('cycle', 5);
%! out = evalc('[~, ~, ~, i] = ozmirel_theta(n, 6, eye(n) / n, E, struct(''mxitr'', 30, ''ftol'', -1, ''rmu'', 1, ''mu'', 3, ''record'', 1));');
%! mus = cellfun(@(l) sscanf(l, '%*d %f', 1), strsplit(strtrim(out), "\n"));
%! assert(numel(mus), 31); assert(all(mus == 3));

## A start the arithmetic cannot carry overflows in the first iteration: the
## solve ends at once with "numerical failure" instead of running mxitr
## iterations to NaN, in every solver.
%!test
%! for s = 1:rows(calls)
%!   args = calls{s, 3};
%!   x0 = find(strcmp(calls{s, 1}, {'ozmirel_theta', 'ozmirel_thetaplus', 'ozmirel_biq', 'ozmirel_fap'}));
%!   x0 = [3 3 1 6](x0);  % position of X0
%!   args{x0} = 1e300 * eye(rows(args{x0}));
%!   args{end} = struct('mxitr', 5000);
%!   out = cell(1, calls{s, 2});
%!   [out{:}] = feval(calls{s, 1}, args{:});
%!   info = out{end};
%!   assert(info.exit, 'numerical failure', calls{s, 1});
%!   assert(info.itr <= 2, calls{s, 1});
%! end

## max_time: a long solve ends with "time limit" and a finite iterate, well
## before its iteration limit; absent, the same solve runs on bit for bit.
%!test
%! [n, E] = ozmirel_graphs('random', 30);
%! o = struct('mxitr', 1e8, 'ftol', -1, 'max_mu_itr', 10, 'max_time', 0.3);
%! [X, S, y, info] = ozmirel_theta(n, rows(E) + 1, eye(n) / n, E, o);
%! assert(info.exit, 'time limit');
%! assert(info.itr > 0 && info.itr < 1e8);
%! assert(all(isfinite(X(:))) && all(isfinite(S(:))) && all(isfinite(y)));
%! o2 = rmfield(o, 'max_time'); o2.mxitr = info.itr;
%! [X2, S2, y2, info2] = ozmirel_theta(n, rows(E) + 1, eye(n) / n, E, o2);
%! assert(isequal(X2, X) && isequal(S2, S) && isequal(y2, y));
%! assert(info2.exit, 'exceed max iteration');

## The largest iteration limit is valid: with a time limit it ends normally.
%!test
%! [n, E] = ozmirel_graphs('petersen');
%! [~, ~, ~, info] = ozmirel_theta(n, 16, eye(n) / n, E, struct('mxitr', 2^31 - 1, 'ftol', -1, 'max_time', 0.05));
%! assert(info.exit, 'time limit');
