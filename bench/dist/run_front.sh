#!/usr/bin/env bash
# ozmirel.theta on G(n, p) through the plug-in and through 'mpi' P, for one
# or more builds, alternating run by run (the machine is shared: side by side
# in one run, medians):
#   bash bench/dist/run_front.sh OUT.csv "N..." P REPS LABEL=MEXDIR...
# e.g. bash bench/dist/run_front.sh out.csv "300 600" 4 3 before=/tmp/old/mex after=build/mex
# The plug-in runs from the first build given. Edge probability: PROB (0.1).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=$1 sizes=$2 ranks=$3 reps=$4
shift 4
first=${1#*=}
for n in $sizes; do
  for rep in $(seq "$reps"); do
    runs=("plugin=$first=0")
    for b in "$@"; do runs+=("${b%%=*}=${b#*=}=$ranks"); done
    for r in "${runs[@]}"; do
      label=${r%%=*}; rest=${r#*=}; dir=${rest%=*}; P=${rest##*=}
      octave-cli --no-gui --no-window-system --norc --quiet --path "$dir" --path "$root/bench/octave" \
        --eval "bench_dist_front('$out', '$label', $n, ${PROB:-0.1}, $P)" > /dev/null 2>&1 || true
    done
  done
done
