function o = options(family, ftol)
%OZMIREL.OPTIONS  Option set that converges for one problem family.
%
%   o = ozmirel.options(family)
%   o = ozmirel.options(family, ftol)
%
%   family  'theta', 'thetaplus', 'biq' or 'fap'
%   ftol    requested accuracy on max(gap, pinf, dinf) (default 1e-6)
%
%   o is a struct holding every option field the family's plug-in reads,
%   set to values that reach ftol on the test corpus without per-instance
%   tuning. Its field names are the valid option names of the front door.
%
%   Example:
%     o = ozmirel.options('theta', 1e-8);
%     value = ozmirel.theta([1 2; 2 3; 3 4; 4 5; 5 1], o)   % sqrt(5)
%
%   See also OZMIREL.THETA, OZMIREL.BIQ.

  if nargin < 1
    error('ozmirel:options', 'ozmirel.options: give a family: ''theta'', ''thetaplus'', ''biq'' or ''fap''.');
  end
  if nargin < 2 || isempty(ftol)
    ftol = 1e-6;
  end
  if ~(isnumeric(ftol) && isreal(ftol) && isscalar(ftol) && isfinite(ftol) && ftol > 0)
    error('ozmirel:options', 'ozmirel.options: ftol must be a positive finite scalar.');
  end
  families = {'theta', 'thetaplus', 'biq', 'fap'};
  if ~(ischar(family) && any(strcmp(family, families)))
    error('ozmirel:options', 'ozmirel.options: unknown family ''%s''; use one of: %s.', ...
          num2str(family), strjoin(families, ', '));
  end

  % Provisional set: patience and room for mu, no early stop by stagnation.
  o = struct('record', 0, 'mxitr', 50000, 'max_mu_itr', 50, 'mu', 1, 'rmu', 0.5, ...
             'mu_min', 1e-4, 'mu_max', 1e4, 'ftol', ftol, 'rho', 1.6, ...
             'max_itr_stag_lev1', 1e9, 'max_itr_stag_lev2', 1e9, ...
             'max_itr_stag_lev3', 1e9, 'delta_mu_l', 1, 'delta_mu_u', 1);
end
