#!/usr/bin/env bash
# The large low-rank max-cut runs, each in its own octave-cli under a time cap
# (a run cut off by it is listed as such).
# usage: run_scale.sh MEX_DIR OUT_MD
set -u
mex=$1; out=$2
here=$(cd "$(dirname "$0")" && pwd)
cores=$(nproc)
echo "| graph | n | edges | threads | tol | seconds | of which bound | value | bound | rel. gap | bound kind | failure prob. | exit | itr | CG | rank | solve peak MB | n r + E model MB |" > "$out"
echo "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|" >> "$out"
run() {  # cap kind n param threads tol max_itr
  # passive: on a shared machine spinning OpenMP threads at every barrier
  # take the cores the working ones need (see lowrank_maxcut.md)
  if ! OMP_WAIT_POLICY=passive OPENBLAS_NUM_THREADS=$5 timeout "$1" octave-cli --norc --quiet --path "$mex" --path "$here" \
      --eval "scale_case('$2', $3, $4, $5, $6, $7, '$out')" > /dev/null 2>&1; then
    echo "| $2 | $3 | | $5 | $6 | > $1 (cut off) | | | | | | | | | | | | |" >> "$out"
  fi
  rm -f octave-workspace
}
run 240 torus 20000 [] "$cores" 1e-6 300
run 240 random 20000 10 "$cores" 1e-6 2000
run 300 random 1000000 4 "$cores" 1e-5 2000
run 300 torus 1000000 [] "$cores" 1e-5 30
for n in 1000 10000 100000; do run 120 random $n 4 "$cores" 1e-5 2000; done
for t in 1 4; do run 120 random 100000 4 $t 1e-5 2000; done
