#!/usr/bin/env bash
# The exact searches on the whole BiqMac library, PAR processes at once (default
# 8), one thread each, a time limit per instance (MAX_TIME seconds, default 600):
#   bash bench/run_exact.sh OUT.csv [NAME...]
# Without names every instance of the folder runs (OZMIREL_BIQMAC, else
# /work/shared/benchmarks/biqmac), the largest first so that they decide the
# wall time less (ORDER=ascending: the smallest first, so that a run cut
# short still has every small one). The plug-ins and the front door are copied first, so that
# editing the sources while the run goes on does not change it. One row per
# instance is appended to OUT.csv (bench_exact.m); the log of each instance goes
# to OUT.logs/NAME.log. bench_exact_report turns the csv into a table.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-build}
[[ "$build" = /* ]] || build="$root/$build"
out=$1; shift
[[ "$out" = /* ]] || out="$PWD/$out"
par=${PAR:-8}
max_time=${MAX_TIME:-600}
folder=${OZMIREL_BIQMAC:-/work/shared/benchmarks/biqmac}
[ -e "$build/mex/ozmirel_biq.mex" ] || { echo "missing $build/mex: make mex first" >&2; exit 1; }
snap=$(mktemp -d)
trap 'rm -rf "$snap"' EXIT
cp -r "$build/mex" "$snap/mex"
cp -r "$root/bench/octave" "$snap/octave"
logs="$out.logs"
mkdir -p "$logs"
if [ $# -gt 0 ]; then
  names=("$@")
else
  # every instance file, by its order (the number before the first dot, else the
  # n in its first line) from the largest down
  names=()
  while read -r size name; do names+=("$name"); done < <(
    for f in "$folder"/*; do
      b=$(basename "$f")
      case "$b" in optimal_*|*.txt|*.csv) continue ;; esac
      n=$(awk 'NF > 0 && $1 !~ /^[#%]/ { print $1; exit }' "$f")
      echo "$n ${b%.sparse}"
    done | if [ "${ORDER:-}" = ascending ]; then sort -k1,1n; else sort -k1,1nr; fi)
fi
(cd "$root" && git rev-parse --short HEAD) > "$logs/commit" 2>/dev/null || true
printf '%s\n' "${names[@]}" | xargs -P "$par" -I{} bash -c '
  OPENBLAS_NUM_THREADS=1 OMP_NUM_THREADS=1 OZMIREL_BIQMAC="'"$folder"'" \
    octave-cli --no-gui --no-window-system --norc --quiet --path "'"$snap"'/mex" --path "'"$snap"'/octave" \
    --eval "bench_exact({\"{}\"}, \"'"$out"'\", \"max_time\", '"$max_time"', \"threads\", 1, \"verbose\", 1)" \
    > "'"$logs"'/{}.log" 2>&1 || echo "{}: exit $?" >> "'"$logs"'/{}.log"
  grep -v "ignoring const execution_exception" "'"$logs"'/{}.log" | tail -n 1'
