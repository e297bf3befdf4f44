#!/usr/bin/env bash
# Recomputes bench/corpus/references.csv (about 35 minutes on a loaded shared
# 15-core machine, most of it csdp and sdpa on the four largest graphs; the
# stored table is what tests and benchmarks read, so this runs only when the
# corpus changes). csdp and sdpa run a few at a time, two BLAS threads each.
# SET=wide (environment) does the wider corpus (corpus_list(family, 'wide')) and
# keeps the rows of the other set; FAMILIES="maxcut" (say) does those families
# only and keeps the other rows.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
par=${PAR:-3}
set=${SET:-standard}
# peer outputs stay in WORK (default a new temporary directory) for inspection
work=${WORK:-$(mktemp -d)}
mkdir -p "$work"
oct() {
  # build/mex: the plug-ins and the front door (corpus_selfref, corpus_fap_merge)
  octave-cli --no-gui --no-window-system --norc --quiet --path "$here" \
    --path "$root/bench/octave" --path "$root/${BUILD:-build}/mex" --eval "$1" 2> >(grep -v 'ignoring const execution_exception' >&2)
}
[ -e "$work/jobs.txt" ] || oct "corpus_refs_write('$work', '$set', '${FAMILIES:-}')" > /dev/null
# largest first, so the long runs start early
sort -k2,2nr "$work/jobs.txt" | cut -d' ' -f1 | while read -r f; do
  echo "csdp $f"; echo "sdpa $f"
done | xargs -P "$par" -L 1 bash -c '
  f=$1; base=${f%.dat-s}
  [ -s "$base.$0" ] && exit 0
  export OPENBLAS_NUM_THREADS=2 OMP_NUM_THREADS=2
  if [ "$0" = csdp ]; then csdp "$f" > "$base.csdp" 2>&1 || true
  else sdpa -ds "$f" -o "$base.sdpa" -numThreads 2 > /dev/null 2>&1 || true; fi
  echo "  $0 $(basename "$base") done"'
oct "corpus_refs_collect('$work', '$here/references.csv')"
echo "wrote $here/references.csv"
