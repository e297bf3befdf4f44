function s = eig_seconds(n)
%OZMIREL.EIG_SECONDS  Estimated wall seconds of one symmetric eigenvalue computation of order n.
%
%   s = ozmirel.eig_seconds(n)
%
%   n  order of the matrix
%   s  seconds of eig of a dense symmetric n-by-n matrix (values only) on
%      this machine with the BLAS threads now set: the time of one of order
%      min(n, 300), measured once per session and thread count (a few
%      milliseconds), scaled by the cube of the orders
%
%   The front doors reserve time with it out of max_time for the work that
%   follows the iterations: the final certified bound (one extreme
%   eigenvalue) and the iteration that crosses the limit.
%
%   Example:
%     ozmirel.eig_seconds(2000)     % about 1 on one core of 2020s hardware
%
%   See also OZMIREL.CALL_PLUGIN.

  persistent measured
  if isempty(measured)
    measured = containers.Map('KeyType', 'double', 'ValueType', 'double');
  end
  threads = 0;
  if exist('ozmirel_blas_threads', 'file') == 3
    threads = ozmirel_blas_threads();
  end
  m = 300;
  if ~isKey(measured, threads)
    A = cos((1:m)' * (1:m) / 7);
    A = A + A' + m * eye(m);
    t = Inf;
    for rep = 1:3   % the least of three: the first one warms up the BLAS
      t0 = tic;
      eig(A);
      t = min(t, toc(t0));
    end
    measured(threads) = t;
  end
  s = measured(threads) * (max(n, 1) / m)^3;
end
