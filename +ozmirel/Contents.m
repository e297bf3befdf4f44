% OZMIREL  Large semidefinite programs from combinatorial problems, with certified bounds.
%
% Solvers: value, certified bound and a rounded solution in one call
%   ozmirel.<family>     - one per family of problems/families.txt (the build lists them here)
%   ozmirel.biq_exact    - proven minimum of a BIQ: branch and bound over certified bounds
%   ozmirel.maxcut_exact - proven maximum cut, by the same search
%   ozmirel.options      - the option set that converges, per family
%   ozmirel.families     - the families (problems/families.txt) and their settings
%
% Graphs and files
%   ozmirel.read_graph   - adjacency matrix, edge list or file: vertex count and edges
%   ozmirel.read_dimacs  - DIMACS graph files (.col, .clq)
%   ozmirel.read_biqmac  - BiqMac files of quadratic binary problems (and G-set max-cut files)
%   ozmirel.read_solve_result - result files of the solver program ozmirel_solve
%   ozmirel_read         - the parser of each format, shared with ozmirel_solve
%                          (DIMACS, BiqMac, rudy, FAP, result files; 'graph'
%                          and 'weighted' read a DIMACS or a G-set file alike)
%   Options of every solver: 'mpi', P runs the solve in the program
%   ozmirel_solve (under mpirun -np P; 'hostfile', F), ozmirel.run_program.
%   Options of theta and thetaplus: 'complement', 1 (theta of the complement,
%   a bound on the clique number); of theta, thetaplus and maxcut: 'n', k
%   (vertex count of an edge list).
%
% Memory
%   Every solver estimates the memory its call needs before it builds any
%   n-by-n matrix (ozmirel.check_memory) and refuses a call that does not fit
%   (ozmirel:memory), naming the estimate, the machine's memory and the ways out.
%
% Results that did not converge
%   A solve that ends other than "optimal" warns (ozmirel:notConverged): the
%   value is then not certified, the bound still holds.
%
% Plug-ins (the low-level layer; help NAME for each)
%   ozmirel_<family>     - one per family (the build lists them here)
%   eigfull (dsyevd), eigrange (dsyevx), eigfew (ARPACK), ozmirel_read (files)
%
% Examples: the folder examples beside +ozmirel (in the repository, in
% build/mex and in the installed Octave package):
%   ex = fullfile(fileparts(which('ozmirel.theta')), '..', 'examples');
%   [theta, res] = ozmirel.theta(fullfile(ex, 'petersen.col'));     % 4
%   run(fullfile(ex, 'theta_example.m'))
%
% Helpers used by the solvers: ozmirel.solve_graph, merge_options,
% call_plugin, run_result, stable_set, blas_threads,
% check_memory, input_order, eig_seconds (the time max_time reserves),
% private_folder (the 'mpi' route's temporary folder), round_binary,
% round_colour (FAP colourings),
% warn_not_converged, finish_solve, fap_reduce (FAP equality pairs that leave no strictly
% feasible X: the equivalent smaller problem, warning ozmirel:noSlater where
% there is none).
%
% In MATLAB, help ozmirel shows this page; Octave 7 does not show a package
% folder's Contents.m for help ozmirel: there it is help ozmirel.Contents.
