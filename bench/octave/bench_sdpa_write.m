function bench_sdpa_write(file, blocks, b, T)
%BENCH_SDPA_WRITE  Writes an SDP in SDPA sparse format, for csdp and sdpa.
%   bench_sdpa_write(file, blocks, b, T) writes the problem
%       max <F0, X>  s.t.  <F_i, X> = b(i), i = 1..m,  X in the cone of blocks
%   blocks  row of block sizes (negative: a diagonal, nonnegative block)
%   b       m-vector of right-hand sides
%   T       K-by-5 triplets [i, block, r, c, value], r <= c, i = 0 for F0; an
%           off-diagonal (r, c) stands for both (r, c) and (c, r), as the format says.
%   One vectorised fprintf per part: files with ~1e6 entries take a second or two.
  fid = fopen(file, 'w');
  if fid < 0, error('cannot write %s', file); end
  fprintf(fid, '%d\n%d\n', numel(b), numel(blocks));
  fprintf(fid, '%d ', blocks); fprintf(fid, '\n');
  fprintf(fid, '%.17g ', b); fprintf(fid, '\n');
  ints = T(:, 1:4);
  if any(ints(:) != round(ints(:))), fclose(fid); error('non-integer index in triplets'); end
  fprintf(fid, '%d %d %d %d %.17g\n', T');
  fclose(fid);
end
