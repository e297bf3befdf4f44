function v = bench_num(c)
%BENCH_NUM  Cell of strings to a column of doubles (unparsable entries: NaN).
  v = str2double(c(:));
end
