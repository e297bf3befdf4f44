function corpus_run(family, name, label, csv)
%CORPUS_RUN  Solves one corpus instance under one option label (corpus_opts)
%   and appends a line to csv (header written when the file is new):
%   family,instance,n,m,label,itr,seconds,exit,value,dvalue,gap,pinf,dinf,ref,relerr
%   relerr = |value - ref| / max(1, |ref|).
  inst = corpus_make(family, name);
  r = corpus_solve(inst, corpus_opts(family, label));
  ref = corpus_reference(family, name);
  new = ! exist(csv, 'file');
  fid = fopen(csv, 'a');
  if new
    fprintf(fid, 'family,instance,n,m,label,itr,seconds,exit,value,dvalue,gap,pinf,dinf,ref,relerr\n');
  end
  fprintf(fid, '%s,%s,%d,%d,%s,%d,%.4f,%s,%.12g,%.12g,%.3e,%.3e,%.3e,%.12g,%.3e\n', family, ...
          name, inst.n, inst.m, label, r.info.itr, r.seconds, r.info.exit, r.value, r.dvalue, ...
          r.info.gap, r.info.pinf, r.info.dinf, ref, abs(r.value - ref) / max(1, abs(ref)));
  fclose(fid);
end
