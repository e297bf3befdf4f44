function ozmirel_eig_expect_error(fname, cases)
%OZMIREL_EIG_EXPECT_ERROR  Each row {args, nout, message} of cases must end the
%   call of fname with exactly "<fname>: <message>" and hand back no output.
  for c = 1:rows(cases)
    args = cases{c, 1}; nout = cases{c, 2}; want = [fname ': ' cases{c, 3}];
    got = '';
    out = {};
    try
      if nout == 0
        feval(fname, args{:});
      else
        [out{1:nout}] = feval(fname, args{:});
      end
    catch e
      got = e.message;
    end
    assert(got, want, sprintf('case %d', c));
    assert(all(cellfun(@isempty, out)), 'case %d: an output was handed back', c);
  end
end
