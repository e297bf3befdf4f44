function [name, nout, args, fam] = ozmirel_family_sample(k, n, o)
%OZMIREL_FAMILY_SAMPLE  A small valid call of the k-th family's plug-in.
%   [name, nout, args, fam] = ozmirel_family_sample(k, n, o): order n, options o;
%   the families of problems/families.txt, each call from its sample.m.
%   With k = 0, only fam (all families) is returned.
  problems = fullfile(fileparts(fileparts(fileparts(mfilename('fullpath')))), 'problems');
  fam = ozmirel.families(problems);
  name = ''; nout = 0; args = {};
  if k == 0
    return;
  end
  name = fam(k).plugin;
  nout = fam(k).outputs;
  persistent texts
  if numel(texts) < k || isempty(texts{k})
    texts{k} = fileread(fullfile(problems, fam(k).name, 'sample.m'));
  end
  args = run_sample(texts{k}, n, o);
end

function args = run_sample(text, n, o)
  eval(text);
end
