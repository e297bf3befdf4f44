% Theta and theta-plus of the Petersen graph, read from a DIMACS file.
%
% For every graph  alpha <= theta-plus <= theta;  here all three are 4.
file = fullfile(fileparts(mfilename('fullpath')), 'petersen.col');
[t, rt] = ozmirel.theta(file);
[tp, rtp] = ozmirel.thetaplus(file);
fprintf('stable set of %d: [%s]\n', numel(rtp.stable), num2str(rtp.stable));
fprintf('theta-plus = %.8f <= %.8f (bound)\n', tp, rtp.bound);
fprintf('theta      = %.8f <= %.8f (bound)\n', t, rt.bound);
