function make_ozmirel(outdir)
%MAKE_OZMIREL  Builds every ozmirel plug-in with MATLAB's own mex.
%
%   make_ozmirel           builds into ./build/mex
%   make_ozmirel(outdir)   builds into outdir
%
%   The plug-ins are those of the families listed in problems/families.txt
%   and the eigen-solvers; the front door (+ozmirel) is put beside them.
%
%   MATLAB's BLAS/LAPACK (libmwblas, libmwlapack) take 64-bit (ptrdiff_t)
%   integers; on Linux and macOS they name the routines with a trailing
%   underscore (dsyrk_), on Windows without one (dsyrk). Those are the defaults
%   here. Environment variables flip the switches for scripted builds:
%     OZMIREL_BLAS_INT64=0|1      integer width of BLAS/LAPACK/ARPACK (default 1)
%     OZMIREL_F77_SUFFIX=_|none   Fortran symbol suffix (default _, none on Windows)
%     OZMIREL_FORTRAN_STRLEN=0|1  pass hidden string lengths (default 1)
%     OZMIREL_LIBS                libraries to link (default "-lmwlapack -lmwblas")
%     OZMIREL_ARPACK_LIBS         ARPACK for eigfew (default "-lmwarpack")
%     OZMIREL_CHOLMOD_LIBS        CHOLMOD for the low-rank plug-ins (default "-lcholmod -lpthread")
%     OZMIREL_PLUGINS             names of the plug-ins to build (default: all)
%     OZMIREL_HOST_LIBS           the host's interrupt check (default "-lut" in
%                                 MATLAB, none in Octave)
%   MATLAB's ARPACK library is not documented: when eigfew does not build,
%   a warning says so and the other plug-ins are still built.
%   With GNU Octave "make mex" is the usual route; this script also runs there
%   given OZMIREL_BLAS_INT64=0 OZMIREL_F77_SUFFIX=_ OZMIREL_LIBS="-llapack -lblas".
  root = fileparts(mfilename('fullpath'));
  if nargin < 1, outdir = fullfile(root, 'build', 'mex'); end
  gen = fullfile(root, 'build', 'matlab-generated');
  if ~exist(gen, 'dir'), mkdir(gen); end
  if ~exist(outdir, 'dir'), mkdir(outdir); end

  int64 = setting('OZMIREL_BLAS_INT64', '1');
  if ispc(), default_suffix = 'none'; else, default_suffix = '_'; end
  suffix = setting('OZMIREL_F77_SUFFIX', default_suffix);
  strlen = setting('OZMIREL_FORTRAN_STRLEN', '1');
  libs = strsplit(setting('OZMIREL_LIBS', '-lmwlapack -lmwblas'));
  arpack = strsplit(setting('OZMIREL_ARPACK_LIBS', '-lmwarpack'));
  cholmod = strsplit(setting('OZMIREL_CHOLMOD_LIBS', '-lcholmod -lpthread'));
  if exist('OCTAVE_VERSION', 'builtin'), default_host = ''; else, default_host = '-lut'; end
  % the BLAS thread lookup (matlab/blas_threads.cpp) calls dlsym
  if isunix() && ~ismac(), default_host = strtrim([default_host ' -ldl']); end
  host_libs = strsplit(setting('OZMIREL_HOST_LIBS', default_host));
  host_libs = host_libs(~cellfun(@isempty, host_libs));
  write_config(fullfile(gen, 'ozmirel_config.h'), int64, strcmp(suffix, '_'), strlen);

  core = [list_sources(root, 'kernel'), list_sources(root, 'adm')];
  host = {fullfile(root, 'matlab', 'mex_host.cpp'), fullfile(root, 'matlab', 'mex_args.cpp'), ...
          fullfile(root, 'matlab', 'blas_threads.cpp')};
  % plug-in, entry, folders whose non-entry sources it needs, extra libraries:
  % the families of problems/families.txt, then the eigen-solvers
  fam = ozmirel.families(fullfile(root, 'problems'));
  write_registry(fullfile(gen, 'ozmirel_family_registry.h'), fam, root);
  plugins = cell(0, 4);
  for f = fam
    dirs = strcat('problems/', [f.uses, {f.name}]);
    plugins(end + 1, :) = {f.plugin, sprintf('problems/%s/%s_mex.cpp', f.name, f.plugin), dirs, {}}; %#ok<AGROW>
  end
  plugins = [plugins; {
    'eigfull',           'eig/eigfull_mex.cpp',                          {'eig'}, {}
    'eigrange',          'eig/eigrange_mex.cpp',                         {'eig'}, {}
    'eigfew',            'eig/eigfew_mex.cpp',                           {'eig'}, arpack
    'ozmirel_read',      'formats/ozmirel_read_mex.cpp',                 {'formats'}, {}
    'ozmirel_theta_lowrank', 'problems/theta/ozmirel_theta_lowrank_mex.cpp', {'lowrank'}, cholmod
    'ozmirel_maxcut_lowrank', 'lowrank/ozmirel_maxcut_lowrank_mex.cpp', {'lowrank'}, cholmod
  }];
  only = strsplit(setting('OZMIREL_PLUGINS', ''));
  only = only(~cellfun(@isempty, only));
  for p = 1:size(plugins, 1)
    if ~isempty(only) && ~any(strcmp(only, plugins{p, 1})), continue; end
    entry = fullfile(root, plugins{p, 2});
    if ~exist(entry, 'file'), continue; end
    srcs = {entry};
    for d = plugins{p, 3}
      srcs = [srcs, list_sources(root, d{1})]; %#ok<AGROW>
    end
    if exist('OCTAVE_VERSION', 'builtin')  % Octave's mex is mkoctfile --mex
      target = {'-o', fullfile(outdir, [plugins{p, 1} '.mex'])};
    else
      target = {'-largeArrayDims', '-outdir', outdir, '-output', plugins{p, 1}};
    end
    args = [target, {['-I' gen], ['-I' fullfile(root, 'kernel')]}, srcs, host, core, ...
            plugins{p, 4}, libs, host_libs];
    fprintf('mex %s\n', plugins{p, 1});
    if isempty(plugins{p, 4})
      mex(args{:});
    else
      % a plug-in with a library of its own (eigfew: ARPACK) must not stop the rest
      try
        mex(args{:});
      catch err
        if strcmp(plugins{p, 1}, 'eigfew')
          hint = sprintf('Set OZMIREL_ARPACK_LIBS to an ARPACK library built with %s-bit integers.', ifelse_bits(int64));
        else
          hint = 'Set OZMIREL_CHOLMOD_LIBS to the CHOLMOD libraries (SuiteSparse).';
        end
        warning('ozmirel:make', ...
                'make_ozmirel: %s was not built (%s). %s The other plug-ins are not affected.', ...
                plugins{p, 1}, strjoin(plugins{p, 4}, ' '), hint);
        fprintf('%s\n', err.message);
        continue;
      end
    end
    copyfile(fullfile(fileparts(entry), [plugins{p, 1} '.m']), outdir);
  end
  install_front_door(root, outdir, fam);
end

% The front door beside the plug-ins: +ozmirel/*.m, each family's
% +ozmirel/*.m, and the family list with each family.txt and the common
% option set options.txt (ozmirel.families).
function install_front_door(root, outdir, fam)
  front = fullfile(outdir, '+ozmirel');
  data = fullfile(front, 'problems');
  if ~exist(data, 'dir'), mkdir(data); end
  copyfile(fullfile(root, '+ozmirel', '*.m'), front);
  copyfile(fullfile(root, 'problems', 'families.txt'), data);
  copyfile(fullfile(root, 'problems', 'options.txt'), data);
  for f = fam
    copyfile(fullfile(root, 'problems', f.name, '+ozmirel', '*.m'), front);
    if ~exist(fullfile(data, f.name), 'dir'), mkdir(fullfile(data, f.name)); end
    copyfile(fullfile(root, 'problems', f.name, 'family.txt'), fullfile(data, f.name));
  end
  write_contents(fullfile(root, '+ozmirel', 'Contents.m'), fam, fullfile(front, 'Contents.m'));
end

% The overview with one line per family where Contents.m has its stand-in
% lines "%   ozmirel.<family> ..." and "%   ozmirel_<family> ..." (as
% scripts/write_contents.sh writes it for the other builds).
function write_contents(source, fam, target)
  lines = regexp(fileread(source), '\r?\n', 'split');
  if isempty(lines{end}), lines(end) = []; end
  out = {};
  for k = 1:numel(lines)
    if strncmp(lines{k}, '%   ozmirel.<family> ', 21)
      for f = fam
        out{end + 1} = sprintf('%%   %-21s- %s', ['ozmirel.' f.name], f.summary); %#ok<AGROW>
      end
    elseif strncmp(lines{k}, '%   ozmirel_<family> ', 21)
      out{end + 1} = ['%   ' strjoin({fam.plugin}, ', ')]; %#ok<AGROW>
    else
      out{end + 1} = lines{k}; %#ok<AGROW>
    end
  end
  fid = fopen(target, 'w');
  fprintf(fid, '%s\n', out{:});
  fclose(fid);
end

function b = ifelse_bits(int64)
  if strcmp(int64, '1'), b = '64'; else, b = '32'; end
end

function v = setting(name, default)
  v = getenv(name);
  if isempty(v), v = default; end
end

function files = list_sources(root, dir_name)
  d = dir(fullfile(root, dir_name, '*.cpp'));
  names = {d.name};
  % entries (_mex) and the solver program's tables (_program) are no core sources
  names = names(cellfun(@isempty, regexp(names, '_(mex|program)\.cpp$', 'once')));
  files = cellfun(@(f) fullfile(root, dir_name, f), names, 'UniformOutput', false);
end

% The family registry the file formats read (scripts/write_registry.sh writes
% the same header for the other builds): the template's lines with one entry
% per family.
function write_registry(file, fam, root)
  entries = '';
  for f = fam
    terms = strtrim(strsplit(f.rows, '+'));
    counts = [sum(strcmp(terms, 'n')), sum(strcmp(terms, 'edges')), ...
              sum(str2double(terms(~cellfun(@isempty, regexp(terms, '^[0-9]+$', 'once')))))];
    summary = strrep(strrep(f.summary, '\', '\\'), '"', '\"');
    entries = [entries, sprintf('    {"%s", "%s", %d, %d, %d, %d, %d, %d, %d, "%s"},\n', f.name, ...
               f.format, strcmp(f.sense, 'max'), f.outputs == 5, counts, strcmp(f.x0, 'I/n'), ...
               f.matrices, summary)]; %#ok<AGROW>
  end
  text = fileread(fullfile(root, 'cmake', 'ozmirel_family_registry.h.in'));
  text = strrep(text, '@OZMIREL_FAMILY_REGISTRY_ENTRIES@', entries);
  fid = fopen(file, 'w');
  fprintf(fid, '%s', text);
  fclose(fid);
end

function write_config(file, int64, underscore, strlen)
  fid = fopen(file, 'w');
  fprintf(fid, '#ifndef OZMIREL_CONFIG_H\n#define OZMIREL_CONFIG_H\n');
  fprintf(fid, '#define OZMIREL_BLAS_INT64 %s\n', int64);
  fprintf(fid, '#define OZMIREL_F77_SUFFIX_IS_UNDERSCORE %d\n', underscore);
  fprintf(fid, '#define OZMIREL_FORTRAN_STRLEN %s\n', strlen);
  fprintf(fid, '#endif\n');
  fclose(fid);
end
