function opts = bb_options()
%OZMIREL.BB_OPTIONS  Default options of the exact searches ozmirel.biq_exact and ozmirel.maxcut_exact.
%
%   opts = ozmirel.bb_options()
%
%   See OZMIREL.BIQ_EXACT for what each field means.
%
%   See also OZMIREL.BIQ_EXACT, OZMIREL.MAXCUT_EXACT.

  opts = struct('verbose', 0, 'max_nodes', Inf, 'max_time', Inf, 'cuts', 2, ...
                'cut_rounds', 400, 'node_cut_rounds', 20, 'leaf_size', 8, ...
                'node_itr', 100, 'round_itr', 30, 'node_max_itr', 3000, 'ftol', 1e-5, 'gap_abs', 0, ...
                'roundings', 16, 'threads', 0, 'test_bound_shift', 0);
end
