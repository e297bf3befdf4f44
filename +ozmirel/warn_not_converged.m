function warn_not_converged(caller, res, value, quantity, side)
%OZMIREL.WARN_NOT_CONVERGED  Warns, as ozmirel:notConverged, when a solve ended other than "optimal".
%
%   ozmirel.warn_not_converged(caller, res, value, quantity, side)
%
%   caller    name shown in the message, e.g. 'ozmirel.theta'
%   res       the front-door result: exit, itr, gap, pinf, dinf, bound, opts.ftol
%   value     the value the call returns
%   quantity  what value approximates and bound bounds, e.g. 'theta(G)'
%   side      'upper' or 'lower': the side of quantity that bound is on
%
%   At exit "optimal" nothing happens. Otherwise the warning says how the
%   solve ended, that value is the last iterate's objective and not certified
%   (it may lie on either side of quantity, even beyond the bound), and that
%   the bound still holds. Silence it with warning('off', 'ozmirel:notConverged').
%
%   Example:
%     [v, res] = ozmirel.theta([1 2; 2 3; 3 4; 4 5; 5 1], 'mxitr', 2);   % warns
%
%   See also OZMIREL.THETA, OZMIREL.BIQ, OZMIREL.FAP.

  if strcmp(res.exit, 'optimal')
    return;
  end
  if strcmp(side, 'upper'), beyond = 'above'; else, beyond = 'below'; end
  warning('ozmirel:notConverged', ['%s: the solve ended with exit "%s" after %d iterations ' ...
          '(max(gap, pinf, dinf) = %.2g, ftol %.2g): value = %.8g is the last iterate''s ' ...
          'objective, not certified; it may lie on either side of %s, even %s res.bound. ' ...
          'res.bound = %.8g is still a valid %s bound on %s.'], caller, res.exit, res.itr, ...
          max([res.gap, res.pinf, res.dinf]), res.opts.ftol, value, quantity, beyond, ...
          res.bound, side, quantity);
end
