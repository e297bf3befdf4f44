function folder = private_folder(caller, folder)
%OZMIREL.PRIVATE_FOLDER  A new temporary folder only this user can enter, and its removal.
%
%   folder = ozmirel.private_folder(caller)
%   ozmirel.private_folder('remove', folder)
%
%   caller  name shown in messages, e.g. 'ozmirel.theta'
%   folder  a folder under tempdir() made by this call under a fresh name:
%           the mkdir fails on any name that exists, so a folder or link
%           planted there is never taken over (another name is tried), and
%           under the umask 077 it is mode 0700 from its first moment
%
%   'remove' deletes the regular files in folder (never through a link: a
%   link planted inside is removed itself, its target left alone) and the
%   folder itself; what cannot be removed stays, without an error.
%
%   Example:
%     f = ozmirel.private_folder('demo'); strtrim(stat(f).modestr)   % drwx------
%     ozmirel.private_folder('remove', f);
%
%   See also OZMIREL.RUN_PROGRAM.

  if nargin == 2 && strcmp(caller, 'remove')
    remove(folder);
    return;
  end
  old_mask = umask(77);   % octal, as umask reads and returns it
  restore = onCleanup(@() umask(old_mask));
  msg = '';
  for attempt = 1:100
    folder = tempname(tempdir(), 'ozmirel-');
    if exists(folder)
      continue;
    end
    [ok, msg, id] = mkdir(folder);
    if ok && isempty(id)   % made now (a folder that existed gives id 'mkdir')
      return;
    end
  end
  error('ozmirel:program', '%s: cannot make a private temporary folder in %s: %s', ...
        caller, tempdir(), msg);
end

% Anything at path, a dangling link too.
function yes = exists(path)
  [~, err] = lstat(path);
  yes = err == 0;
end

function remove(folder)
  [st, err] = lstat(folder);
  if err ~= 0 || ~S_ISDIR(st.mode)
    return;   % not a folder of ours (gone, or a link): nothing to do
  end
  files = dir(folder);
  for f = files(~[files.isdir])'
    path = fullfile(folder, f.name);
    [st, err] = lstat(path);
    if err == 0 && (S_ISREG(st.mode) || S_ISLNK(st.mode))
      [~] = unlink(path);   % a link goes, not what it points to
    end
  end
  [~] = rmdir(folder);
end
