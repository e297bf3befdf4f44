%OZMIREL_BIQ_BATCH  Several ozmirel_biq solves at once, in worker threads.
%
%   out = ozmirel_biq_batch(jobs, threads)
%
%   jobs     struct array with fields X0, C and opts, each as the three
%            inputs of ozmirel_biq (opts with the warm-start fields y0, S0,
%            Z0 where wanted)
%   threads  worker threads (a whole number from 1); each solve runs on one
%            thread with one BLAS thread (the BLAS setting comes back after)
%   out      struct array (one per job) with fields X, S, y, Z and info: the
%            five outputs of ozmirel_biq for that job
%
%   The solves are those of ozmirel_biq, iterate for iterate; they print
%   nothing (the option record has no effect here). Ctrl-C ends every
%   running solve with exit "interrupted". An error in a job names the job.
%
%   Example:
%     o = ozmirel.options('biq'); o.bound = 1;
%     jobs = struct('X0', {eye(3), eye(3)}, 'C', {blkdiag([-1 2; 2 -1], 0), blkdiag([1 0; 0 -1], 0)}, ...
%                   'opts', {o, o});
%     out = ozmirel_biq_batch(jobs, 2);
%     [out(1).info.bound, out(2).info.bound]       % about -1 and -1
%
%   See also OZMIREL_BIQ, OZMIREL.BIQ_EXACT.
