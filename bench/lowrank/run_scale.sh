#!/usr/bin/env bash
# The large low-rank max-cut runs, each in its own octave-cli under a time cap.
# usage: run_scale.sh MEX_DIR OUT_MD
set -u
mex=$1; out=$2
here=$(cd "$(dirname "$0")" && pwd)
cores=$(nproc)
echo "| graph | n | edges | threads | tol | seconds | of which bound | value | bound | rel. gap | bound kind | failure prob. | exit | itr | CG | rank | solve peak MB | n r + E model MB |" > "$out"
echo "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|" >> "$out"
run() {  # kind n param threads tol max_itr
  OPENBLAS_NUM_THREADS=$4 timeout 600 octave-cli --norc --quiet --path "$mex" --path "$here" \
    --eval "scale_case('$1', $2, $3, $4, $5, $6, '$out')" 2>&1 | grep -v "ignoring const" || true
}
# n = 20 000 on all cores
run torus 20000 [] "$cores" 1e-6 300
run random 20000 10 "$cores" 1e-6 2000
# growth with n, random graphs of average degree 4, all cores, tol 1e-5
for n in 1000 10000 100000 1000000; do run random $n 4 "$cores" 1e-5 2000; done
run torus 1000000 [] "$cores" 1e-5 100
# thread scaling: random, n = 100 000, average degree 4
for t in 1 2 4 8 "$cores"; do run random 100000 4 $t 1e-5 2000; done
