function corpus_refs_collect(dir, out)
%CORPUS_REFS_COLLECT  Last step of make_references.sh: reads the peers' outputs
%   and the closed values from DIR and writes the reference table OUT. Rows of
%   OUT for instances not in DIR (another corpus set) are kept, first.
%   value: the closed form or scheme LP where there is one; otherwise the mean of
%   csdp's and sdpa's objectives (each the mean of its primal and dual value)
%   when the two agree within 1e-6 relative; otherwise NaN (reported).
%   An instance with C times s (_x<s>): s times the value of its base instance.
%   A FAP instance without a strictly feasible X whose merged form is in DIR:
%   NaN (corpus_reference takes the merged form's; the peers, without an
%   interior point, can agree with each other and still be off by 1e-6).
  C = cell(1, 4);
  fc = fopen(fullfile(dir, 'closed.csv'));
  while ischar(l = fgetl(fc))
    t = strsplit(l, ',');
    C{1}{end + 1} = t{1}; C{2}{end + 1} = t{2}; C{3}(end + 1) = str2double(t{3}); C{4}{end + 1} = t{4};
  end
  fclose(fc);
  keep = {};
  if exist(out, 'file')
    old = strsplit(strtrim(fileread(out)), "\n");
    for i = 2:numel(old)
      t = strsplit(old{i}, ',');
      if ! any(strcmp(C{1}, t{1}) & strcmp(C{2}, t{2})), keep{end + 1} = old{i}; end
    end
  end
  % corpus_reference reads the stored table once: before it is rewritten here
  corpus_reference('theta', 'C7');
  fo = fopen(out, 'w');
  fprintf(fo, 'family,instance,n,m,value,source,closed,csdp,sdpa,csdp_status,sdpa_status\n');
  fprintf(fo, '%s\n', keep{:});
  done = containers.Map();
  for r = 1:numel(C{1})
    family = C{1}{r}; name = C{2}{r}; closed = C{3}(r); how = C{4}{r};
    inst = corpus_make(family, name);
    [~, ~, ~, to_ref] = corpus_sdpa(inst);
    base = fullfile(dir, sprintf('%s__%s', family, name));
    [pc, sc] = peer_value(base, 'csdp'); [ps, ss] = peer_value(base, 'sdpa');
    pc = to_ref(pc); ps = to_ref(ps);
    value = closed; source = how;
    if inst.scale != 1
      base = regexprep(name, '_x[^_]+$', ''); key = [family '/' base];
      if isKey(done, key), bv = done(key); else, bv = corpus_reference(family, base); end
      value = inst.scale * bv; source = sprintf('reference of %s times %g', base, inst.scale);
    elseif strcmp(family, 'fap') && ! corpus_slater(inst) && any(strcmp(C{2}, [name '_merged']))
      value = NaN; source = 'no reference: no strictly feasible X (see the merged form)';
    elseif isnan(value)
      if abs(pc - ps) <= 1e-6 * max(1, abs(pc))
        value = (pc + ps) / 2; source = 'csdp and sdpa agreeing';
      elseif abs(pc - ps) <= 1e-5 * max(1, abs(pc))
        value = (pc + ps) / 2; source = 'csdp and sdpa within 1e-5 only';
      elseif isnan(pc) || isnan(ps)
        source = 'no reference: a peer gave no value';
      else
        source = 'no reference: csdp and sdpa disagree';
      end
    end
    fprintf(fo, '%s,%s,%d,%d,%.17g,%s,%.17g,%.12g,%.12g,%s,%s\n', family, name, inst.n, ...
            inst.m, value, source, closed, pc, ps, sc, ss);
    done([family '/' name]) = value;
  end
  fclose(fo);
end

function [v, status] = peer_value(base, peer)
  v = NaN; status = 'not run';
  file = [base '.' peer];
  if ! exist(file, 'file'), return; end
  txt = fileread(file); status = 'ok';
  switch peer
    case 'csdp'
      p = num(txt, 'Primal objective value:'); d = num(txt, 'Dual objective value:');
      if isempty(regexp(txt, 'Success: SDP solved', 'once')), status = 'not solved'; end
    case 'sdpa'
      p = num(txt, 'objValPrimal\s*='); d = num(txt, 'objValDual\s*=');
      t = regexp(txt, 'phase.value\s*=\s*(\w+)', 'tokens', 'once');
      if isempty(t), status = 'no phase'; elseif ! strcmp(t{1}, 'pdOPT'), status = t{1}; end
  end
  v = (p + d) / 2;
end

function v = num(txt, label)
  t = regexp(txt, [label '\s*([-+0-9.eE]+)'], 'tokens', 'once');
  if isempty(t), v = NaN; else, v = str2double(t{1}); end
end
