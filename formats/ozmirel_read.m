%OZMIREL_READ  Reads a problem or result file as the solver program reads it.
%
%   [n, E] = ozmirel_read('dimacs', file)
%   Q      = ozmirel_read('biqmac', file)
%   W      = ozmirel_read('rudy', file)
%   [n, E] = ozmirel_read('graph', file)
%   W      = ozmirel_read('weighted', file)
%   P      = ozmirel_read('fap', file)
%   r      = ozmirel_read('result', file)
%   [..., message] = ozmirel_read(format, file)
%   Q      = ozmirel_read('biqmac', file, 'sparse')   (also 'rudy')
%
%   The parsers are the solver program's own (ozmirel_solve), so a file is
%   read, or refused with the same message, by both.
%
%   'dimacs'  'c' comments, 'p edge n m' (or 'p col n m'), 'e u v' lines;
%             n vertices, E the edges (k-by-2, u < v, sorted, repeats merged)
%   'biqmac'  'n m', then m lines 'i j w': Q n-by-n symmetric, full
%   'rudy'    the same with no diagonal entry (G-set max-cut files): W
%   'sparse'  (third input, 'biqmac' and 'rudy') the matrix sparse, of any
%             order a 32-bit index takes, with no memory check: for engines
%             that never densify it
%   'graph'   a graph file of either kind: DIMACS (its first line that is
%             not blank starts with a letter) or G-set, whose weights
%             must then all be 1; n and E as for 'dimacs' (theta, theta-plus)
%   'weighted' the same two kinds as a weight matrix W (max-cut): a DIMACS
%             edge weighs 1, a G-set edge what its line says
%   'fap'     'p fap n k', 'e u v', 'i u v', 'w i j c' lines: P a struct
%             with n, k, Epairs, Ipairs (k-by-2, u < v, in file order) and
%             C (n-by-n symmetric, full)
%   'result'  a result file of ozmirel_solve: r a struct of its keys (family
%             and exit as text, bound_met logical, the others numbers) and
%             blocks (y m-by-1, X, S, Z n-by-n), in file order; its checksum
%             line, when present, is verified
%
%   A line that repeats what an earlier one says (the same edge, the same
%   pair of the same kind, the same position with the same value) is
%   merged with it; one that contradicts it is refused naming both lines.
%
%   A refusal is an error "ozmirel_read: FILE, line L: what" (a short
%   excerpt of the line, bytes outside printable ASCII as \xHH; identifier
%   ozmirel:read). With one output more than the format's, the message
%   "FILE, line L: what" goes there instead ('' when the file is read, the
%   other outputs [] when not) and nothing is raised, so that a reader of
%   the front door raises it under its own name. A directory, a FIFO or a
%   device is refused as such, and so is an order whose solve would not fit
%   this machine's memory.
%
%   Example:
%     f = tempname(); fid = fopen(f, 'w'); fprintf(fid, 'p edge 3 2\ne 1 2\ne 3 2\n'); fclose(fid);
%     [n, E] = ozmirel_read('dimacs', f)       % n = 3, E = [1 2; 2 3]
%
%   See also OZMIREL.READ_DIMACS, OZMIREL.READ_BIQMAC, OZMIREL.READ_SOLVE_RESULT.

error('ozmirel_read: the compiled plug-in is missing; build it with "make mex" and addpath build/mex.');
