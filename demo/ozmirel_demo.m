% Theta number of the bundled Petersen graph, printed beside its closed form.
E = load(fullfile(fileparts(mfilename('fullpath')), 'petersen.edges'));
n = max(E(:));
m = rows(E) + 1;
opts = struct('record', 1, 'ftol', 1e-7, 'max_mu_itr', 10, 'mxitr', 2000);
printf('ozmirel_theta on the Petersen graph (n = %d, %d edges)\n', n, m - 1);
[X, S, y, info] = ozmirel_theta(n, m, eye(n) / n, E, opts);
printf('\nexit: %s after %d iterations\n', info.exit, info.itr);
printf('theta (computed):    %.8f\n', -info.pobj);
printf('theta (closed form): %.8f\n', 4);
printf('relative difference: %.2e\n', abs(-info.pobj - 4) / 4);
