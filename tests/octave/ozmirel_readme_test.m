% Every matlab code block of README.md and of docs/*.md runs as written (from
% the repository's root, as a user who built with "make mex" would run it),
% and so does every script of examples/ (from an empty folder; the theta
% example writes its plot).

%!function out = run_block(code)
%!  % The plug-ins of this build are on the path already; the README's
%!  % addpath('build/mex') would put another build's in front of them.
%!  code = strrep(code, 'addpath(''build/mex'')', '');
%!  out = evalc(code);
%!endfunction

%!function root = repo_root()
%!  root = fullfile(fileparts(which('ozmirel_readme_test')), '..', '..');
%!endfunction

%!test
%! docs = dir(fullfile(repo_root(), 'docs', '*.md'));
%! files = [{'README.md'}, strcat('docs/', {docs.name})];
%! assert(numel(files) >= 5);
%! here = pwd();
%! unwind_protect
%!   cd(repo_root());
%!   for f = files
%!     text = fileread(f{1});
%!     blocks = regexp(text, '```matlab\n(.*?)```', 'tokens');
%!     if strcmp(f{1}, 'README.md'), assert(numel(blocks) >= 3); end
%!     for k = 1:numel(blocks)
%!       try
%!         run_block(blocks{k}{1});
%!       catch err
%!         error('%s block %d failed: %s\n%s', f{1}, k, err.message, blocks{k}{1});
%!       end
%!     end
%!   end
%! unwind_protect_cleanup
%!   cd(here);
%! end_unwind_protect

%!test
%! scripts = dir(fullfile(repo_root(), 'examples', '*.m'));
%! assert(numel(scripts) >= 4);
%! tmp = tempname(); mkdir(tmp);
%! here = pwd();
%! unwind_protect
%!   cd(tmp);
%!   for k = 1:numel(scripts)
%!     file = fullfile(repo_root(), 'examples', scripts(k).name);
%!     try
%!       run_block(sprintf('source(''%s'');', file));   % run() would cd to examples/
%!     catch err
%!       error('example %s failed: %s', scripts(k).name, err.message);
%!     end
%!   end
%!   if ~isempty(available_graphics_toolkits())
%!     assert(exist(fullfile(tmp, 'theta_convergence.png'), 'file') == 2);
%!   end
%! unwind_protect_cleanup
%!   cd(here);
%!   confirm_recursive_rmdir(false, 'local');
%!   rmdir(tmp, 's');
%! end_unwind_protect
