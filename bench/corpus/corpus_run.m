function corpus_run(family, name, label, csv)
%CORPUS_RUN  Solves one corpus instance under one option label (corpus_opts)
%   with the certified bound (option bound = 1) and appends a line to csv
%   (header written when the file is new):
%   family,instance,n,m,label,itr,seconds,exit,value,dvalue,gap,pinf,dinf,ref,relerr,bound,bdist
%   relerr = |value - ref| / max(1, |ref|) (max(s, |ref|) for C times s, _x<s>).
%   bound  the certified bound in the units of value: -info.bound for theta and
%          theta-plus (an upper bound on the value), info.bound for BIQ and FAP
%          (a lower bound on the minimum).
%   bdist  its distance to the reference, relative as relerr and signed so that
%          it is >= 0 on the correct side: (bound - ref) / max(1, |ref|) for
%          theta, theta-plus and max-cut, (ref - bound) / max(1, |ref|) for BIQ and FAP
%          (max(s, |ref|) for C times s).
%          A negative bdist is a bound on the wrong side of the reference.
  inst = corpus_make(family, name);
  opts = corpus_opts(family, label);
  opts.bound = 1;
  r = corpus_solve(inst, opts);
  ref = corpus_reference(family, name);
  side = 1 - 2 * any(strcmp(family, {'theta', 'thetaplus', 'maxcut'}));   % -1: a maximum
  b = side * r.info.bound;
  unit = max(inst.scale, abs(ref));   % inst.scale is 1 unless C was scaled
  bdist = side * (ref - b) / unit;
  new = ! exist(csv, 'file');
  fid = fopen(csv, 'a');
  if new
    fprintf(fid, ['family,instance,n,m,label,itr,seconds,exit,value,dvalue,gap,pinf,dinf,' ...
                  'ref,relerr,bound,bdist\n']);
  end
  fprintf(fid, '%s,%s,%d,%d,%s,%d,%.4f,%s,%.12g,%.12g,%.3e,%.3e,%.3e,%.12g,%.3e,%.12g,%.3e\n', ...
          family, name, inst.n, inst.m, label, r.info.itr, r.seconds, r.info.exit, r.value, ...
          r.dvalue, r.info.gap, r.info.pinf, r.info.dinf, ref, ...
          abs(r.value - ref) / unit, b, bdist);
  fclose(fid);
end
