#!/usr/bin/env bash
# Theta of the complements of the clique and colouring benchmarks through the
# program, one BLAS thread per solve, PAR solves at a time (default 4), every
# label side by side in one run:
#   bash bench/run_dense_newton.sh OUT.csv LABEL...
#   LABEL: name=value pairs joined by '/', given to ozmirel_solve as --name value
#          ('-' alone: the family's set as it is), e.g. - newton=0 newton_start=500
#   ONLY (environment): a space list of graph names (DSJC125.1 p_hat300-2 ...)
#   BENCH (environment): the benchmark folder (default ../shared/benchmarks)
# One line per graph and label is appended to OUT.csv: graph, n, m, label, exit,
# itr, value, dsyevd_equivalents, projections, and from the Newton phase's
# record lines: its iterations, the inner solves that ended stuck, the line
# search halvings and the CG steps.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-build}
[[ "$build" = /* ]] || build="$root/$build"
bench=${BENCH:-$root/../shared/benchmarks}
solve="$build/solve/ozmirel_solve"
[ -x "$solve" ] || { echo "missing $solve: make build first" >&2; exit 1; }
out=$1; shift
[ $# -gt 0 ] || { echo "give at least one label ('-': the family's set)" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# the complement of each graph as a DIMACS file (loops and repeated edges dropped)
for f in "$bench"/clq/*.clq "$bench"/col/*.col; do
  name=$(basename "${f%.*}")
  if [ -n "${ONLY:-}" ] && [[ " $ONLY " != *" $name "* ]]; then continue; fi
  awk '$1 == "p" { n = $3 }
       $1 == "e" { u = $2 + 0; v = $3 + 0; if (u > v) { t = u; u = v; v = t }
                   if (u != v) e[u "," v] = 1 }
       END { m = 0
             for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (!((i "," j) in e)) m++
             print "p edge", n, m
             for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++)
               if (!((i "," j) in e)) print "e", i, j }' "$f" > "$tmp/$name.dimacs"
done

jobs=()
for g in "$tmp"/*.dimacs; do
  for label in "$@"; do jobs+=("$(basename "${g%.dimacs}") $label"); done
done
[ ${#jobs[@]} -gt 0 ] || { echo "no graph found in $bench" >&2; exit 1; }
[ -s "$out" ] || echo "graph,n,m,label,exit,itr,value,dsyevd_equivalents,projections,newton_outer,stuck,halvings,cg_steps" > "$out"
# larger files first: they decide the wall time
for j in "${jobs[@]}"; do echo "$(stat -c %s "$tmp/${j%% *}.dimacs") $j"; done | sort -rn | cut -d' ' -f2- |
  xargs -P "${PAR:-4}" -L 1 bash -c '
    name=$0 label=$1 tmp='"$tmp"' solve='"$solve"'
    args=(); if [ "$label" != "-" ]; then
      IFS=/ read -ra pairs <<< "$label"
      for p in "${pairs[@]}"; do args+=("--${p%%=*}" "${p#*=}"); done
    fi
    key="$name.$(echo "$label" | tr "/=" "_-")"
    OPENBLAS_NUM_THREADS=1 OMP_NUM_THREADS=1 "$solve" theta "$tmp/$name.dimacs" "$tmp/$key.res" \
      --record 1 "${args[@]}" > "$tmp/$key.log" 2>&1 || { echo "$name $label: failed" >&2; exit 0; }
    g() { awk -v k="$1" '\''$1 == k { sub(/^[^ ]+ /, ""); print; exit }'\'' "$tmp/$key.res"; }
    read -r outer stuck halvings cg < <(awk '\''/^newton: +[0-9]+ +mu/ { o++; c += $8; h += $10;
      if (/\(stuck\)/) s++ } END { printf "%d %d %d %d\n", o, s, h, c }'\'' "$tmp/$key.log")
    line="$name,$(g n),$(g m),$label,\"$(g exit)\",$(g itr),$(g value),$(g dsyevd_equivalents),$(g projections),$outer,$stuck,$halvings,$cg"
    echo "$line" >> "$tmp/lines.csv"
    echo "$line"'
[ -s "$tmp/lines.csv" ] && cat "$tmp/lines.csv" >> "$out"
