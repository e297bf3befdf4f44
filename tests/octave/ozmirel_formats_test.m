% The file formats through both doors: the solver program and the front
% door's readers (ozmirel_read underneath) give the same verdict and the
% same message on the same file, good or bad; result files are read
% strictly, every changed byte of a block refused by the checksum; a SIGKILL
% while the program writes a result leaves the earlier result or the new
% one, never a mix.

%!function f = write_bytes(bytes)
%!  f = tempname();
%!  fid = fopen(f, 'w'); fwrite(fid, bytes, 'uint8'); fclose(fid);
%!endfunction

% The program on file: '' when it solves, else its message without the
% leading "ozmirel_solve: ".
%!function msg = program_verdict(family, file)
%!  out = tempname(); errf = tempname();
%!  status = system(sprintf('%s %s %s %s --mxitr 1 2> %s > /dev/null', ozmirel_quote(ozmirel_program()), family, ...
%!                          ozmirel_quote(file), ozmirel_quote(out), ozmirel_quote(errf)));
%!  fid = fopen(errf); msg = strtrim(fread(fid, Inf, '*char')'); fclose(fid); delete(errf);
%!  if status == 0
%!    msg = '';
%!    delete(out);
%!  else
%!    assert(status, 1, msg);
%!    msg = regexprep(msg, '^ozmirel_solve: ', '');
%!  end
%!endfunction

% The front door's reader of the family's format: '' when it reads the
% file, else its message without the caller's name.
%!function msg = front_verdict(family, file)
%!  msg = '';
%!  try
%!    switch family
%!      case {'theta', 'thetaplus'}
%!        ozmirel.read_graph(file);
%!      case 'biq'
%!        ozmirel.read_biqmac(file);
%!      case 'maxcut'
%!        [~, m] = ozmirel_read('weighted', file);
%!        if ~isempty(m), error('ozmirel:maxcut', 'ozmirel.maxcut: %s', m); end
%!      case 'fap'
%!        ozmirel_read('fap', file);
%!    end
%!  catch err
%!    msg = regexprep(err.message, '^[a-z_.]+: ', '', 'once');
%!    assert(all(err.message >= 32 & err.message <= 126), err.message);
%!  end
%!endfunction

% The sparse read of a BiqMac or G-set file (the low-rank engine's): '' or
% its message.
%!function msg = sparse_verdict(family, file)
%!  formats = struct('biq', 'biqmac', 'maxcut', 'rudy');
%!  [~, msg] = ozmirel_read(formats.(family), file, 'sparse');
%!endfunction

## One table of files, good and bad, through both doors: the same verdict,
## word for word; every refusal names the file and the line. The sparse
## read of BiqMac and G-set files says the same, but for orders beyond the
## dense solve, which it takes: a repeated entry that agrees is merged, one
## that contradicts is refused naming both lines.
%!test
%! nul = char(0);
%! cases = {
%!   'biq',    ['2 1' 10 '1 2 --1' 10],      'an entry line reads'
%!   'biq',    ['2 1' 10 '1 2 1,5' 10],      'an entry line reads'
%!   'biq',    ['2 1' 10 '1 2 1e-6x' 10],    'an entry line reads'
%!   'biq',    ['3 1' 10 '2 3 -1.k' 10],     'an entry line reads'
%!   'biq',    ['2 1' 10 '1 2 0x3' 10],      'an entry line reads'
%!   'biq',    ['2 1' 10 '1 2 0x1p3' 10],    'an entry line reads'
%!   'biq',    ['2 1' 10 '1 2 nan' 10],      'the value is not finite'
%!   'biq',    ['1 1' 10 '1 1 ' nul '-3' 10], 'line 2: a control byte \x00 at column 5'
%!   'biq',    ['2 1' 10 '1 2 ' char(233) 10], 'line 2: ''1 2 \xE9'': an entry line reads'
%!   'biq',    ['46341 0' 10],               'line 1: n = 46341'
%!   'biq',    ['2147483648 0' 10],          'line 1: n = 2147483648'
%!   'biq',    ['1e19 0' 10],                'line 1: n = 1e18 or more'
%!   'biq',    ['2 2' 10 '1 1 -1' 10 '1 2 3' 10], ''
%!   'maxcut', ['3 2' 10 '1 2 1' 10 '3 3 4' 10], 'line 3: ''3 3 4'' is a loop; a cut has no loops.'
%!   'maxcut', ['3 2' 10 '1 2 1' 10 '2 3 -2.5' 10], ''
%!   'maxcut', ['3 3' 10 '1 2 5' 10 '2 1 5' 10 '2 3 1' 10], ''
%!   'maxcut', ['3 3' 10 '1 2 5' 10 '2 1 4' 10 '2 3 1' 10], 'line 3: edge (2,1) is given again with another value (first on line 2).'
%!   'biq',    ['3 3' 10 '1 2 5' 10 '2 1 5' 10 '3 3 1' 10], ''
%!   'biq',    ['3 3' 10 '1 2 5' 10 '3 3 1' 10 '2 1 -5' 10], 'line 4: position (2,1) is given again with another value (first on line 2).'
%!   'theta',  ['p edge 3037000500 0' 10],   'line 1: n = 3037000500'
%!   'theta',  ['c x' 10 'p edge 4294967296 0' 10], 'line 2: n = 4294967296'
%!   'theta',  ['p edge 3 1' 10 'e 1 0x2' 10], 'line 2: ''e 1 0x2'': an edge line reads'
%!   'theta',  ['c caf' char(233) 10 'p edge 3 1' 10 'e 1 2' 10], ''
%!   'theta',  ['p edge 3 1' 10 'e 1 2' 13 'x' 10], 'line 2: a control byte \x0D at column 6'
%!   'theta',  ['p edge 3 1' 10 'e 1 ' repmat('9', 1, 200) 10], 'line 2: ''e 1 9999'
%!   'thetaplus', ['p edge 3 2' 10 'e 1 2' 10 'e 2 3' 10], ''
%!   'fap',    ['p fap 3 2' 10 'e 1 2' 10 'i 2 1' 10], 'line 3: the pair (1,2) is listed again as the other kind (first on line 2).'
%!   'fap',    ['p fap 3 2' 10 'w 1 2 1e-400' 10], 'too small for a double'
%!   'fap',    ['p fap 3 2' 10 'e 1 2' 10 'w 1 3 -0.5' 10], ''
%! };
%! for k = 1:rows(cases)
%!   [family, bytes, expect] = cases{k, :};
%!   f = write_bytes(double(bytes));
%!   unwind_protect
%!     mp = program_verdict(family, f);
%!     mf = front_verdict(family, f);
%!     assert(mf, mp, sprintf('case %d', k));
%!     if any(strcmp(family, {'biq', 'maxcut'})) && isempty(strfind(expect, ': n = '))
%!       assert(sparse_verdict(family, f), mp, sprintf('case %d (sparse)', k));
%!     end
%!     if isempty(expect)
%!       assert(mp, '', sprintf('case %d: %s', k, mp));
%!     else
%!       assert(strncmp(mp, [f ', line '], numel(f) + 7), sprintf('case %d: %s', k, mp));
%!       assert(~isempty(strfind(mp, expect)), sprintf('case %d: %s', k, mp));
%!     end
%!     % a long line is quoted in part only
%!     assert(numel(mp) < numel(f) + 400, mp);
%!   unwind_protect_cleanup
%!     delete(f);
%!   end_unwind_protect
%! end

## What is not a regular file is refused as such by both, and never opened
## (a FIFO without a writer would block).
%!test
%! d = tempname(); mkdir(d);
%! fifo = fullfile(d, 'pipe');
%! assert(system(['mkfifo ' ozmirel_quote(fifo)]), 0);
%! unwind_protect
%!   cases = {d, 'a directory'; fifo, 'a FIFO (named pipe)'; '/dev/zero', 'a character device'};
%!   for k = 1:rows(cases)
%!     expect = sprintf('%s: %s, not a regular file.', cases{k, 1}, cases{k, 2});
%!     assert(program_verdict('theta', cases{k, 1}), expect);
%!     assert(front_verdict('theta', cases{k, 1}), expect);
%!     assert(front_verdict('biq', cases{k, 1}), expect);
%!     try
%!       ozmirel.read_solve_result(cases{k, 1});
%!       error('no error');
%!     catch err
%!       assert(err.message, ['ozmirel.read_solve_result: ' expect]);
%!       assert(err.identifier, 'ozmirel:program');
%!     end
%!   end
%! unwind_protect_cleanup
%!   delete(fifo); rmdir(d);
%! end_unwind_protect
%!error <ozmirel.read_dimacs: the file name must be text> ozmirel.read_dimacs(3)
%!error <ozmirel_read: the format is one of> ozmirel_read('csv', 'f')
%!error <ozmirel.maxcut: .*, line 3: '3 3 4' is a loop> ozmirel.maxcut(write_bytes(double(sprintf('3 2\n1 2 1\n3 3 4\n'))))
%!error id=ozmirel:dimacs ozmirel.read_dimacs('/nonexistent/graph.col')
%!error <ozmirel_read: cannot open '/nonexistent/q.txt'> ozmirel_read('biqmac', '/nonexistent/q.txt')
%!test
%! [Q, msg] = ozmirel_read('biqmac', '/nonexistent/q.txt');
%! assert(Q, []); assert(msg, 'cannot open ''/nonexistent/q.txt''.');

## The program's result read back strictly: every key and block it wrote;
## a file short of a key, with an unknown family or exit, a shape against n
## or m, a row given twice or a huge block in a small file is refused, and
## so is every change of one byte in a block (the checksum).
%!test
%! g = write_bytes(double(sprintf('p edge 4 4\ne 1 2\ne 2 3\ne 3 4\ne 4 1\n')));
%! out = tempname();
%! assert(system(sprintf('%s thetaplus %s %s --mxitr 20 --X --Z > /dev/null', ozmirel_quote(ozmirel_program()), ozmirel_quote(g), ozmirel_quote(out))), 0);
%! unwind_protect
%!   r = ozmirel.read_solve_result(out);
%!   assert(r.family, 'thetaplus'); assert(r.n, 4); assert(r.m, 5);
%!   assert(size(r.y), [5 1]); assert(size(r.X), [4 4]); assert(size(r.Z), [4 4]);
%!   assert(r.X, r.X', 1e-12);
%!   fid = fopen(out); text = fread(fid, Inf, '*char')'; fclose(fid);
%!   at = strfind(text, sprintf('\ny 5 1\n')) + 1;
%!   stop = strfind(text, 'checksum fnv1a64') - 1;
%!   % every byte of the blocks, changed to a digit or a letter it is not
%!   for p = at:stop
%!     for b = '1e'
%!       if text(p) == b, continue; end
%!       bad = text; bad(p) = b;
%!       f = write_bytes(double(bad));
%!       try
%!         ozmirel.read_solve_result(f);
%!         delete(f);
%!         error('byte %d changed to %s was read', p, b);
%!       catch err
%!         delete(f);
%!         assert(err.identifier, 'ozmirel:program', err.message);
%!       end
%!     end
%!   end
%!   head = sprintf('ozmirel_solve_result 1\nfamily theta\nn 2\nm 2\nexit optimal\npobj -2\nitr 3\n');
%!   bad = {
%!     sprintf('ozmirel_solve_result 1\nend\n'),                   'line 2: no key ''family'''
%!     strrep([head 'y 2 1\n1\n2\nend\n'], 'pobj -2', 'pobj abc'), 'pobj takes a number'
%!     strrep([head 'y 2 1\n1\n2\nend\n'], 'family theta', 'family graph'), 'unknown family'
%!     strrep([head 'y 2 1\n1\n2\nend\n'], 'exit optimal', 'exit done'), 'unknown exit'
%!     [head sprintf('y 2 1\n1\n2\nX 2 2\n1 0\n1 0\n0 1\nend\n')], 'line 14: ''0 1'': a row after the 2 rows of block X'
%!     [head sprintf('y 3 1\n1\n2\n3\nend\n')],                     'block y is 3-by-1; the file''s m = 2'
%!     sprintf('ozmirel_solve_result 1\nX 2147483648 1\n1\nend\n'), 'line 2: block X is 2147483648-by-1'
%!     sprintf('ozmirel_solve_result 1\nX 46340 46340\n1\nend\n'),  'more than the rest of the file holds'
%!   };
%!   for k = 1:rows(bad)
%!     text = bad{k, 1};
%!     if any(text == '\'), text = sprintf(text); end
%!     f = write_bytes(double(text));
%!     try
%!       ozmirel.read_solve_result(f);
%!       error('case %d was read', k);
%!     catch err
%!       assert(~isempty(strfind(err.message, [f ', line '])), err.message);
%!       assert(~isempty(strfind(err.message, bad{k, 2})), err.message);
%!     end
%!     delete(f);
%!   end
%!   % a file of the program before the checksum line is read as it was
%!   f = write_bytes(double([head sprintf('y 2 1\n1\n2\nend\n')]));
%!   r = ozmirel.read_solve_result(f);
%!   delete(f);
%!   assert(r.y, [1; 2]); assert(r.exit, 'optimal'); assert(r.itr, 3);
%! unwind_protect_cleanup
%!   delete(g); delete(out);
%! end_unwind_protect

## The program never writes over its input, and a SIGKILL at any moment of
## a run leaves the earlier result or a whole new one at the result's name:
## the ADM engine (theta, with X and S) and the low-rank engine (max-cut,
## with V), whose iteration counts differ run by run.
%!test
%! [n, E] = ozmirel_graphs('random', 120);
%! g = [tempname() '.col'];
%! fid = fopen(g, 'w'); fprintf(fid, 'p edge %d %d\n', n, rows(E)); fprintf(fid, 'e %d %d\n', E'); fclose(fid);
%! rand('twister', 11); nw = 400; [i, j] = find(triu(sprand(nw, nw, 0.025) > 0, 1));
%! w = [tempname() '.rudy'];
%! fid = fopen(w, 'w'); fprintf(fid, '%d %d\n', nw, numel(i)); fprintf(fid, '%d %d 1\n', [i j]'); fclose(fid);
%! d = tempname(); mkdir(d);
%! out = fullfile(d, 'r.txt');
%! unwind_protect
%!   msg = program_verdict('theta', g);
%!   assert(msg, '');
%!   [status, err] = system(sprintf('%s theta %s %s 2>&1', ozmirel_quote(ozmirel_program()), ozmirel_quote(g), ozmirel_quote(g)));
%!   assert(status, 1);
%!   assert(~isempty(strfind(err, 'is the input file')), err);
%!   % engine: the command of a run of itr iterations at most, the check of its file
%!   engines = {
%!     @(itr) sprintf('%s theta %s %s --mxitr %d --X --S > /dev/null 2>&1', ozmirel_quote(ozmirel_program()), ozmirel_quote(g), ozmirel_quote(out), itr), ...
%!     @(r) assert(size(r.X), [n n]);
%!     @(itr) sprintf('%s maxcut %s %s --engine lowrank --threads 1 --max_itr %d > /dev/null 2>&1', ozmirel_quote(ozmirel_program()), ...
%!                    ozmirel_quote(w), ozmirel_quote(out), itr), ...
%!     @(r) assert({r.engine, size(r.V), size(r.cut)}, {'lowrank', [nw r.rank], [nw 1]})
%!   };
%!   for e = 1:rows(engines)
%!     [run, check] = engines{e, :};
%!     % the iterations a run takes when no cap stops it (theta: more than 14)
%!     natural = Inf;
%!     if e == 2
%!       assert(system(run(1000)), 0);
%!       full_run = ozmirel.read_solve_result(out);
%!       natural = full_run.itr;
%!     end
%!     assert(system(run(2)), 0);
%!     before = ozmirel.read_solve_result(out);
%!     for t = 1:12
%!       % killed after a delay from none to well past the end of the run
%!       system(sprintf('%s & pid=$!; sleep %.3f; kill -9 $pid 2> /dev/null; wait $pid 2> /dev/null', run(2 + t), 0.03 * (t - 1)));
%!       r = ozmirel.read_solve_result(out);   % whole, its checksum verified
%!       assert(any(r.itr == [before.itr, min(2 + t, natural)]), sprintf('engine %d, run %d: itr %d', e, t, r.itr));
%!       check(r);
%!       before = r;
%!     end
%!     % no file but the result is left in the folder by a completed run
%!     assert(system(run(3)), 0);
%!     left = dir(d);
%!     names = {left(~[left.isdir]).name};
%!     assert(all(strcmp(names, 'r.txt') | strncmp(names, '.r.txt.', 7)), strjoin(names, ' '));
%!   end
%! unwind_protect_cleanup
%!   delete(g); delete(w);
%!   confirm_recursive_rmdir(false, 'local'); rmdir(d, 's');
%! end_unwind_protect

## An order beyond the memory: under an address-space limit of 6 GB, n =
## 50 000 is refused by both doors before anything of that size is held,
## the message giving the estimate, the limit and the way out.
%!test
%! if ~isempty(getenv('OZMIREL_SANITIZED'))
%!   return;   % the sanitizers' shadow memory does not start under such a limit
%! end
%! f = write_bytes(double(sprintf('p edge 50000 1\ne 1 2\n')));
%! unwind_protect
%!   [status, err] = system(sprintf('ulimit -v 6000000; %s theta %s %s 2>&1', ozmirel_quote(ozmirel_program()), ...
%!                                  ozmirel_quote(f), ozmirel_quote([f '.r'])));
%!   assert(status, 1, err);
%!   expect = sprintf('%s, line 1: n = 50000: the solve needs about 240.0 GB, more than this machine gives it (', f);
%!   assert(strncmp(err, ['ozmirel_solve: ' expect], numel(expect) + 15), err);
%!   assert(~isempty(strfind(err, 'the address space is limited to 6.1 GB (ulimit -v)')), err);
%!   assert(~isempty(strfind(err, '''mpi'' mode with a ''hostfile''')), err);
%!   assert(~exist([f '.r'], 'file'));
%!   % the front door, on the machine's own memory (at most a few hundred GB)
%!   [~, ~, msg] = ozmirel_read('dimacs', f);
%!   assert(strncmp(msg, expect, numel(expect)), msg);
%! unwind_protect_cleanup
%!   delete(f);
%! end_unwind_protect
