%OZMIREL_BLAS_THREADS  Thread count of the BLAS loaded in this Octave session.
%
%   [count, library] = ozmirel_blas_threads()
%   [previous, library] = ozmirel_blas_threads(k)
%
%   The first form returns the number of threads the BLAS uses now, the second
%   sets it to k (a whole number from 1 to 4096) and returns the number before.
%   library names the BLAS whose entry point was found at run time: 'openblas',
%   'openblas64', 'mkl' or 'blis'. Where the loaded BLAS has no thread setting
%   (the reference BLAS, for instance) count is 0, library is '' and nothing is
%   set. ozmirel.theta and the other front-door functions use it for their
%   'threads' option in Octave; MATLAB has maxNumCompThreads.
%
%   Example:
%     [k, lib] = ozmirel_blas_threads();      % e.g. 15, 'openblas'
%     old = ozmirel_blas_threads(1);          % one thread from now on
%     ozmirel_blas_threads(max(old, 1));      % back as it was
%
%   See also OZMIREL.THETA.

error('ozmirel_blas_threads: the compiled plug-in is missing; build it with "make mex" and addpath build/mex.');
