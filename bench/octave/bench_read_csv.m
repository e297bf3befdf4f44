function t = bench_read_csv(file)
%BENCH_READ_CSV  Reads a CSV written by bench_solvers into a struct of columns.
%   Every column is a cell array of strings; bench_num turns one into numbers.
  fid = fopen(file, 'r');
  if fid < 0, error('cannot read %s', file); end
  head = strsplit(strtrim(fgetl(fid)), ',');
  body = textscan(fid, repmat('%s', 1, numel(head)), 'Delimiter', ',', 'Whitespace', '');
  fclose(fid);
  for c = 1:numel(head)
    t.(head{c}) = body{c};
  end
end
