#!/usr/bin/env bash
# Runs the corpus (bench/corpus) under one or more option labels, one BLAS
# thread per solve, PAR solves at a time (default 4):
#   bash bench/run_corpus.sh OUT.csv FAMILIES LABEL...
#   FAMILIES: comma list of theta,thetaplus,biq,fap; LABEL: see corpus_opts.m
#   ('options', 'std/max_mu_itr=50/rmu=0.5', ...).
#   ONLY (environment): a space list of family/instance; only those run.
#   SET (environment): the corpus set, standard (default), wide or all (corpus_list).
# Every solve asks for the certified bound (option bound = 1). Lines are appended
# to OUT.csv, one per instance and label (corpus_run.m).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-build}
[[ "$build" = /* ]] || build="$root/$build"
out=$1; shift
families=$1; shift
par=${PAR:-4}
[ -e "$build/mex/ozmirel_theta.mex" ] || { echo "missing $build/mex: make build first" >&2; exit 1; }
oct="octave-cli --no-gui --no-window-system --norc --quiet --path $build/mex --path $root/bench/corpus --path $root/bench/octave"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
jobs=()
for fam in ${families//,/ }; do
  names=$($oct --eval "printf('%s\n', corpus_list('$fam', '${SET:-standard}'){:})" 2>/dev/null)
  for label in "$@"; do
    for name in $names; do
      if [ -n "${ONLY:-}" ] && [[ " $ONLY " != *" $fam/$name "* ]]; then continue; fi
      jobs+=("$fam $name $label")
    done
  done
done
# the largest instances last in the list run first: they decide the wall time
printf '%s\n' "${jobs[@]}" | tac | nl -w1 -s' ' | xargs -P "$par" -L 1 bash -c '
  OPENBLAS_NUM_THREADS=1 OMP_NUM_THREADS=1 '"$oct"' \
    --eval "corpus_run(\"$1\", \"$2\", \"$3\", \"'"$tmp"'/$0.csv\")" \
    2> >(grep -v "ignoring const execution_exception" >&2)
  tail -n 1 "'"$tmp"'/$0.csv" | cut -d, -f1,2,5,6,7,8,15,17'
for f in "$tmp"/*.csv; do
  if [ ! -s "$out" ]; then head -n 1 "$f" > "$out"; fi
  tail -n +2 "$f" >> "$out"
done
