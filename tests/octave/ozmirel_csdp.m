function [pval, dval, status] = ozmirel_csdp(C, A, b, blocks)
%OZMIREL_CSDP  Independent reference: solves an SDP with Debian's csdp.
%
%   [pval, dval, status] = ozmirel_csdp(C, A, b, blocks) solves
%       max <C, X>  s.t.  <A{i, :}, X> = b(i),  X in the cone,
%   by writing the problem in SDPA sparse format and running csdp.
%   blocks  row of block sizes: positive for a PSD block, negative for a
%           diagonal (componentwise nonnegative) block of that many entries
%   C       1-by-nblocks cell of symmetric matrices (a vector for a diagonal block)
%   A       m-by-nblocks cell, same shapes as C (empty means zero)
%   b       m-vector
%   pval, dval  csdp's primal and dual objective; status its exit code (0: solved).
  m = numel(b);
  nb = numel(blocks);
  file = [tempname() '.dat-s'];
  sol = [tempname() '.sol'];
  fid = fopen(file, 'w');
  fprintf(fid, '%d\n%d\n', m, nb);
  fprintf(fid, '%d ', blocks); fprintf(fid, '\n');
  fprintf(fid, '%.17g ', b); fprintf(fid, '\n');
  write_matrix(fid, 0, C, blocks);
  for i = 1:m
    write_matrix(fid, i, A(i, :), blocks);
  end
  fclose(fid);
  [status, out] = system(sprintf('csdp %s %s', file, sol));
  delete(file);
  if exist(sol, 'file'), delete(sol); end
  pval = read_value(out, 'Primal objective value:');
  dval = read_value(out, 'Dual objective value:');
end

function write_matrix(fid, k, M, blocks)
  for blk = 1:numel(blocks)
    if blk > numel(M) || isempty(M{blk}), continue; end
    B = M{blk};
    if blocks(blk) < 0
      d = B(:); if ! isvector(B), d = diag(B); end
      idx = find(d);
      fprintf(fid, '%d %d %d %d %.17g\n', [k + 0 * idx, blk + 0 * idx, idx, idx, d(idx)]');
    else
      [i, j] = find(triu(B));
      v = B(sub2ind(size(B), i, j));
      fprintf(fid, '%d %d %d %d %.17g\n', [k + 0 * i, blk + 0 * i, i, j, v]');
    end
  end
end

function v = read_value(out, label)
  t = regexp(out, [label '\s*([-+0-9.eE]+)'], 'tokens', 'once');
  if isempty(t), v = NaN; else, v = str2double(t{1}); end
end
