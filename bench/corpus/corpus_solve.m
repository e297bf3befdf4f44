function r = corpus_solve(inst, opts)
%CORPUS_SOLVE  Solves one corpus instance with its family's plug-in.
%   r = corpus_solve(inst, opts): r.info (the plug-in's result struct),
%   r.seconds (wall time of the call), r.value (theta, theta-plus and the
%   max-cut bound as -pobj, the BIQ and FAP minimum as pobj), r.dvalue (the
%   same from dobj). Starting matrices: I/n (theta, theta-plus), I (BIQ, FAP, max-cut).
  n = inst.n;
  switch inst.family
    case 'theta'
      t = tic; [X, S, y, info] = ozmirel_theta(n, inst.m, eye(n) / n, inst.E, opts);
      sgn = -1;
    case 'thetaplus'
      t = tic; [X, S, y, Z, info] = ozmirel_thetaplus(n, inst.m, eye(n) / n, inst.E, opts);
      sgn = -1;
    case 'biq'
      t = tic; [X, S, y, Z, info] = ozmirel_biq(eye(n), inst.C, opts);
      sgn = 1;
    case 'fap'
      t = tic;
      [X, S, y, info] = ozmirel_fap(n, inst.m, inst.k, inst.mE, inst.mI, eye(n), inst.C, ...
                                    inst.pairs, opts);
      sgn = 1;
    case 'maxcut'
      t = tic; [X, S, y, info] = ozmirel_maxcut(eye(n), inst.W, opts);
      sgn = -1;
  end
  r.seconds = toc(t);
  r.info = info;
  r.value = sgn * info.pobj;
  r.dvalue = sgn * info.dobj;
end
