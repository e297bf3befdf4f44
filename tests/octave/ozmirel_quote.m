function q = ozmirel_quote(s)
%OZMIREL_QUOTE  s quoted for the shell: in single quotes, each ' as '\'' (for the tests).
  q = ['''', strrep(s, '''', '''\'''''), ''''];
end
