function bench_dist_corpus(csvfile, P, families, newton)
%BENCH_DIST_CORPUS  The corpus rows solved by the distributed program under
%   mpirun -np P beside the plug-in, with the same options.
%   bench_dist_corpus(csvfile, P, families, newton)
%   families  cell of family names (default {'theta', 'biq'})
%   newton    the option newton of both solves (default 0: the distributed
%             solve runs the first-order iteration, so both run the same method)
%   One row per instance is appended to csvfile:
%   family,instance,n,ranks,itr_mex,itr_dist,exit_mex,exit_dist,value_mex,value_dist,reldiff,ref,relerr_dist
  if nargin < 3, families = {'theta', 'biq'}; end
  if nargin < 4, newton = 0; end
  fresh = ! exist(csvfile, 'file');
  fid = fopen(csvfile, 'a');
  if fresh
    fprintf(fid, ['family,instance,n,ranks,itr_mex,itr_dist,exit_mex,exit_dist,value_mex,' ...
                  'value_dist,reldiff,ref,relerr_dist\n']);
  end
  front = struct('mpi', P, 'hostfile', '', 'threads', 0, 'history', 0);
  for fi = 1:numel(families)
    family = families{fi};
    names = corpus_list(family, 'standard');
    for k = 1:numel(names)
      inst = corpus_make(family, names{k});
      o = ozmirel.options(family);
      o.newton = newton;
      n = inst.n;
      switch family
        case 'theta'
          args = {n, inst.m, eye(n) / n, inst.E, o}; plugin = @ozmirel_theta; nout = 4; sgn = -1;
        case 'biq'
          args = {eye(n), inst.C, o}; plugin = @ozmirel_biq; nout = 5; sgn = 1;
        otherwise
          error('bench_dist_corpus: family %s is not offered here', family);
      end
      outs = cell(1, nout);
      [outs{:}] = plugin(args{:});
      mex = outs{end};
      dist = ozmirel.run_program('bench', plugin, args, nout, front);
      dist = dist{end};
      vm = sgn * mex.pobj; vd = sgn * dist.pobj;
      ref = corpus_reference(family, names{k});
      fprintf(fid, '%s,%s,%d,%d,%d,%d,%s,%s,%.12g,%.12g,%.3e,%.12g,%.3e\n', family, names{k}, ...
              n, P, mex.itr, dist.itr, mex.exit, dist.exit, vm, vd, ...
              abs(vd - vm) / max(1, abs(vm)), ref, abs(vd - ref) / max(1, abs(ref)));
      fflush(fid);
      printf('%-6s %-24s %5d/%5d itr  %s/%s  %.3e\n', family, names{k}, mex.itr, dist.itr, ...
             mex.exit, dist.exit, abs(vd - vm) / max(1, abs(vm)));
    end
  end
  fclose(fid);
end
