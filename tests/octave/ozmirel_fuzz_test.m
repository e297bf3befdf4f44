% A seeded fuzz test of every plug-in (each family of problems/families.txt
% and the three eigen-solvers): 1 500 calls per plug-in built from a valid
% call of each by wrong argument and output counts, arguments replaced
% by values of every wrong kind (NaN/Inf, sparse, complex, integer and logical
% classes, strings, cells, structs, empty and huge sizes) and options with bad
% or unknown fields. Every call must either return or end with an error of
% the plug-in itself (never LAPACK's or ARPACK's), no input may change, and
% the host must stay alive. Each call draws from its own seed, so a share of
% the calls can run alone: OZMIREL_FUZZ_PART="k/K" runs calls k, k+K, ...
% (make test runs all of them in one process, and again under the sanitizers
% in K processes side by side).

%!function v = weird(k, n)
%!  % the k-th kind of wrong value (a fresh array every time); n: a valid order
%!  switch k
%!    case 1,  v = [];
%!    case 2,  v = zeros(0, 3);
%!    case 3,  v = NaN;
%!    case 4,  v = Inf;
%!    case 5,  v = -Inf;
%!    case 6,  v = -1;
%!    case 7,  v = 0;
%!    case 8,  v = 2^31;
%!    case 9,  v = 1e9;
%!    case 10, v = 2.5;
%!    case 11, v = 'LA';
%!    case 12, v = {};
%!    case 13, v = {eye(n)};
%!    case 14, v = struct();
%!    case 15, v = struct('mxitr', {1, 2});
%!    case 16, v = int32(n);
%!    case 17, v = uint8(ones(n));
%!    case 18, v = single(eye(n));
%!    case 19, v = sparse(eye(n));
%!    case 20, v = 1i * eye(n);
%!    case 21, v = true;
%!    case 22, v = logical(eye(n));
%!    case 23, v = eye(n) + NaN;
%!    case 24, v = [1 Inf; 2 3];
%!    case 25, v = ones(n + 1);
%!    case 26, v = ones(n, n + 1);
%!    case 27, v = @sin;
%!    case 28, v = zeros(1, 0);
%!    case 29, v = 46341;
%!    case 30, v = -2^31 - 1;
%!    case 31, v = rand(n);
%!    case 32, v = eye(n) * 1e300;
%!    otherwise, v = [1 2; 2 1];
%!  end
%!endfunction

%!function s = snap(v)
%!  % the value written out as text: a plug-in writing into the caller's
%!  % array in place cannot reach this copy
%!  if isnumeric(v) || islogical(v) || ischar(v)
%!    d = double(full(v(:)));
%!    s = [class(v), sprintf('%.17g,', size(v), issparse(v), real(d), imag(d))];
%!  elseif iscell(v)
%!    s = '{';
%!    for k = 1:numel(v), s = [s, snap(v{k}), ';']; end
%!  elseif isstruct(v)
%!    f = fieldnames(v);
%!    s = ['struct', sprintf(' %d', size(v)), sprintf(' %s', f{:}), '('];
%!    for e = 1:numel(v)
%!      for k = 1:numel(f), s = [s, snap(v(e).(f{k})), ';']; end
%!    end
%!    s = [s, ')'];
%!  else
%!    s = class(v);
%!  end
%!endfunction

%!function [name, nout, args] = valid_call(p, n, nfam)
%!  % a small valid call of plug-in p on order n, with a short iteration limit:
%!  % the families' samples (problems/<family>/sample.m), then the eigen-solvers
%!  o = struct('mxitr', 5);
%!  A = cos((1:n)' * (1:n)); A = (A + A') / 2 + n * eye(n);
%!  if p <= nfam
%!    [name, nout, args] = ozmirel_family_sample(p, n, o);
%!    return;
%!  end
%!  switch p - nfam
%!    case 1, name = 'eigfull';  nout = 2; args = {A, 1};
%!    case 2, name = 'eigrange'; nout = 3; args = {A, 1, 2, struct('range', 3)};
%!    case 3, name = 'eigfew';   nout = 3; args = {[A, zeros(n, 20 - n); zeros(20 - n, n), eye(20 - n)], 2, 'LA', struct('maxit', 50)};
%!  end
%!endfunction

%!test
%! part = sscanf(getenv('OZMIREL_FUZZ_PART'), '%d/%d');
%! if numel(part) != 2, part = [1; 1]; end
%! fields = {'record', 'mxitr', 'min_mu_itr', 'max_mu_itr', 'mu', 'rmu', 'mu_min', ...
%!           'mu_max', 'ftol', 'rho', 'max_itr_stag_lev1', 'max_itr_stag_lev2', ...
%!           'max_itr_stag_lev3', 'delta_mu_l', 'delta_mu_u', 'max_time', 'maxit', ...
%!           'disp', 'tol', 'abstol', 'jobz', 'range', 'unknown_field'};
%! forbidden = {'XERBLA', 'parameter number', 'DSTEBZ', 'DSYEV', 'DSAUPD', 'out of memory'};
%! [~, ~, ~, fam] = ozmirel_family_sample(0);
%! nfam = numel(fam); nplug = nfam + 3;
%! ncalls = 1500 * nplug; nweird = 33;
%! valid = cell(nplug, 6);   % the valid calls, made once: p by n = 3..6
%! for p = 1:nplug
%!   for n = 3:6
%!     [name, nout, args] = valid_call(p, n, nfam);
%!     valid{p, n} = {name, nout, args};
%!   end
%! end
%! returned = 0; refused = 0;
%! calls = part(1):part(2):ncalls;
%! for c = calls
%!   rand('twister', 20240601 + c);
%!   p = mod(c - 1, nplug) + 1;
%!   n = 3 + floor(4 * rand());
%!   [name, nout, args] = valid{p, n}{:};
%!   r = rand();
%!   if r < 0.08
%!     % valid as it is
%!   elseif r < 0.18
%!     args = args(1:floor(rand() * numel(args)));          % too few inputs
%!     if rand() < 0.3, args = [args, {1, 2}]; end          % or too many
%!   elseif r < 0.28
%!     nout = floor(7 * rand());                            % any output count
%!   elseif r < 0.8
%!     for t = 1:1 + (rand() < 0.3)
%!       args{1 + floor(rand() * numel(args))} = weird(1 + floor(rand() * nweird), n);
%!     end
%!   else
%!     % a bad option field (or one the plug-in does not know)
%!     f = fields{1 + floor(rand() * numel(fields))};
%!     o = struct(); o.(f) = weird(1 + floor(rand() * nweird), n);
%!     % a huge iteration limit must not make the test long
%!     if ! strcmp(f, 'max_time'), o.max_time = 0.01; end
%!     if isstruct(args{end}), args{end} = o; else, args{end + 1} = o; end
%!   end
%!   before = snap(args);
%!   msg = '';
%!   try
%!     out = cell(1, max(nout, 0));
%!     if nout == 0
%!       evalc('feval(name, args{:});');
%!     else
%!       evalc('[out{:}] = feval(name, args{:});');
%!     end
%!     returned += 1;
%!   catch e
%!     msg = e.message;
%!     refused += 1;
%!   end
%!   if ! strcmp(snap(args), before)
%!     error('call %d (%s): an input changed', c, name);
%!   end
%!   if ! isempty(msg) && any(cellfun(@(f) ! isempty(strfind(msg, f)), forbidden))
%!     error('call %d (%s): %s', c, name, msg);
%!   end
%! end
%! assert(returned + refused, numel(calls));
%! assert(returned > numel(calls) / 20 && refused > numel(calls) / 2);  % both roads were taken
