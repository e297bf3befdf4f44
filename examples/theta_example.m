% Theta number of a Paley graph, its bounds, and how the errors fall.
%
% The Paley graph on q = 61 vertices (i ~ j when i - j is a nonzero square
% mod q) has theta = sqrt(q). The plot shows the relative gap and the primal
% and dual infeasibilities per iteration; without a display it is written to
% theta_convergence.png in the current folder.
q = 61;
sq = false(1, q); sq(mod((1:q - 1).^2, q) + 1) = true;
[I, J] = ndgrid(0:q - 1);
A = sparse(sq(mod(I - J, q) + 1) & I ~= J);

[value, res] = ozmirel.theta(A, 'history', 1, 'verbose', 1);
fprintf('%d <= alpha <= theta = %.8f <= %.8f   (sqrt(%d) = %.8f)\n', ...
        numel(res.stable), value, res.bound, q, sqrt(q));

h = res.history;                           % row 1 is the start point, then one row per iteration
it = h.itr >= 1;
if exist('OCTAVE_VERSION', 'builtin')
  headless = isempty(getenv('DISPLAY')) || ~isguirunning();
  if isempty(available_graphics_toolkits())
    disp('no graphics toolkit: no plot');
    return;
  end
  warning('off', 'Octave:gnuplot-graphics');
else
  headless = ~usejava('desktop');
end
visible = 'on';
if headless, visible = 'off'; end
fig = figure('visible', visible);
semilogy(h.itr(it), h.gap(it), h.itr(it), h.pinf(it), h.itr(it), h.dinf(it), 'LineWidth', 1.5);
legend('relative gap', 'primal infeasibility', 'dual infeasibility');
xlabel('iteration'); ylabel('error'); grid on;
title(sprintf('ozmirel.theta on the Paley graph, q = %d', q));
if headless
  print(fig, '-dpng', 'theta_convergence.png');
  disp('plot written to theta_convergence.png');
end
