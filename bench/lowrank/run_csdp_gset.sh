#!/usr/bin/env bash
# csdp on the G-set graphs, one thread, one run each: "name seconds pobj" lines.
# usage: run_csdp_gset.sh GSET_DIR OUT_FILE [names...]
set -u
dir=$1; out=$2; shift 2
names=${*:-G1 G2 G3 G4 G5 G11 G12 G13 G14 G15 G16 G17 G22 G43 G48}
work=$(mktemp -d)
for g in $names; do
  python3 "$(dirname "$0")/gset_to_sdpa.py" "$dir/$g" "$work/$g.dat-s"
  t0=$(date +%s.%N)
  OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1 csdp "$work/$g.dat-s" > "$work/$g.log" 2>&1
  t1=$(date +%s.%N)
  pobj=$(grep "Primal objective value" "$work/$g.log" | awk '{print $4}')
  echo "$g $(echo "$t1 - $t0" | bc) $pobj" >> "$out"
done
rm -rf "$work"
