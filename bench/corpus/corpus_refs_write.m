function corpus_refs_write(dir, set, families)
%CORPUS_REFS_WRITE  First step of make_references.sh: the values known without a
%   peer (closed forms, scheme LPs) into DIR/closed.csv, and the SDPA file of every
%   instance that goes to csdp and sdpa, with their list DIR/jobs.txt.
%   set: the corpus set (corpus_list; default 'standard'); families: the
%   families to do (default all; FAMILIES="maxcut" in make_references.sh).
%   Peers get the instances without a closed form whose SDPA form has at most
%   kMaxRows rows (an interior-point method holds a dense rows-by-rows matrix),
%   and a few small closed-form instances as a check of the SDPA forms and of
%   the closed forms. Instances with C scaled (_x<s>) take the reference of
%   their base instance times s (corpus_refs_collect).
  if nargin < 2, set = 'standard'; end
  if nargin < 3 || isempty(families), families = {'theta', 'thetaplus', 'biq', 'fap', 'maxcut'}; end
  if ischar(families), families = strsplit(families); end
  kMaxRows = 10000;
  check = {'C21', 'P29', 'K7_3', 'J7_3', 'iso5_C21', 'hub_C59', 'clebsch', 'T8', ...
           'circ41_1_3_9', 'Q7_7', 'grid6_8', 'schlafli', 'torus5_7', 'torus7_9', 'torus9_11'};
  fc = fopen(fullfile(dir, 'closed.csv'), 'w');
  fj = fopen(fullfile(dir, 'jobs.txt'), 'w');
  for f = families
    L = corpus_list(f{1}, set);
    for i = 1:numel(L)
      inst = corpus_make(f{1}, L{i});
      [val, how] = corpus_closed(inst);
      if inst.scale != 1, how = 'scaled'; end
      [blocks, b, T] = corpus_sdpa(inst);
      if isnan(val) && numel(b) > kMaxRows && strcmp(f{1}, 'biq')
        [val, how] = corpus_selfref(inst);   % no peer: our own solve and a dual bound
      end
      fprintf(fc, '%s,%s,%.17g,%s\n', f{1}, L{i}, val, how);
      if ! isnan(val) && ! any(strcmp(L{i}, check)), continue; end
      if numel(b) > kMaxRows || inst.scale != 1, continue; end
      file = fullfile(dir, sprintf('%s__%s.dat-s', f{1}, L{i}));
      bench_sdpa_write(file, blocks, b, T);
      fprintf(fj, '%s %d\n', file, numel(b));
    end
  end
  fclose(fc); fclose(fj);
end
