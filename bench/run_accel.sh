#!/usr/bin/env bash
# Anderson acceleration against the plain iteration: bash bench/run_accel.sh [quick|full|big]
#
# One thread (OPENBLAS_NUM_THREADS=1). Every instance of the benchmark families
# and the 512-vertex Hamming graph H(9;8) runs plainly (rho 1.6 and 1) and
# accelerated (accel 1, memory 5, rho 1), three repeats in alternation,
# median seconds; big adds the 1024-vertex H(10;2) (its plain runs take about
# half an hour each on a loaded machine). full: about an hour.
# quick: the families' quick lists only. The plug-ins are copied first, so a
# rebuild during the run does not change them. Output: bench/results/accel.md
# (full, big) or bench/results/quick/accel.md, raw CSVs in raw/.
set -euo pipefail
mode=${1:-quick}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-build}
[[ "$build" = /* ]] || build="$root/$build"
[ -e "$build/mex/ozmirel_theta.mex" ] || { echo "build the tree first (make build)" >&2; exit 1; }
out="$root/bench/results"
[ "$mode" = quick ] && out="$out/quick"
raw="$out/raw"
mkdir -p "$raw"
snap=$(mktemp -d)
trap 'rm -rf "$snap"' EXIT
cp -r "$build/mex" "$snap/mex"
export OPENBLAS_NUM_THREADS=1
big=false; [ "$mode" = big ] && big=true
list=full; [ "$mode" = quick ] && list=quick
octave() {
  octave-cli --no-gui --no-window-system --norc --quiet --path "$snap/mex" \
    --path "$root/bench/octave" --eval "$1" 2> >(grep -v 'ignoring const execution_exception' >&2)
}
cfgs="[0 5 1.6; 0 5 1; 1 5 1]"
for fam in theta thetaplus biq fap hamming; do
  reps=3; [ "$fam" = hamming ] && reps=1
  octave "bench_accel({'$fam'}, $cfgs, $reps, $big, '$raw/accel_$fam.csv', '$list');"
done
octave "bench_accel_report('$raw', '$out/accel.md', '$mode');"
