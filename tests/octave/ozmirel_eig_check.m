function ozmirel_eig_check(A, V, d, want, tol, label)
%OZMIREL_EIG_CHECK  Asserts that (V, d) are eigenpairs of the symmetric A.
%   d matches want (the true eigenvalues, same order) to tol relative to the
%   spectral scale; V has orthonormal columns and A*V = V*diag(d), both to tol
%   relative. label names the case in failure messages.
  k = numel(d);
  assert(isequal(size(V), [rows(A), k]), '%s: V is %dx%d', label, rows(V), columns(V));
  scale = max([abs(want(:)); realmin]);
  assert(max([abs(d(:) - want(:)); 0]) <= tol * scale, '%s: eigenvalues off by %g', label, ...
         max([abs(d(:) - want(:)); 0]));
  assert(norm(V.' * V - eye(k), 'fro') <= tol * max(1, sqrt(k)), '%s: not orthonormal', label);
  assert(norm(A * V - V * diag(d), 'fro') <= tol * scale * max(1, sqrt(k)), ...
         '%s: residual %g', label, norm(A * V - V * diag(d), 'fro'));
end
