#!/usr/bin/env bash
# The benchmark suite: bash bench/run_bench.sh full|quick (make bench, make bench-quick).
#
# full: about an hour on a 15-core machine; quick: a subset in a few minutes.
# Tables (Markdown) and plots (PNG) go to bench/results/ (full) or
# bench/results/quick/ (quick, not committed); the raw CSVs beside them in raw/.
# Expects a built tree (BUILD, default build/): the plug-ins in BUILD/mex and
# the programs of bench/kernel. The BLAS runs on all cores unless a step says
# otherwise; OPENBLAS_CORETYPE and the like are left as the caller set them.
set -euo pipefail

mode=${1:-quick}
case "$mode" in
  full | quick) ;;
  *) echo "usage: $0 full|quick" >&2; exit 2 ;;
esac
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-build}
[[ "$build" = /* ]] || build="$root/$build"
out="$root/bench/results"
[ "$mode" = quick ] && out="$out/quick"
raw="$out/raw"
profile="$build/bench/kernel/ozmirel_profile"
kernel="$build/bench/kernel/ozmirel_bench_kernel"
for f in "$profile" "$build/mex/ozmirel_theta.mex"; do
  [ -e "$f" ] || { echo "missing $f: build the tree first (make build)" >&2; exit 1; }
done
cores=$(nproc)
snap=$(mktemp -d)
trap 'rm -rf "$snap"' EXIT
rm -rf "$raw"
mkdir -p "$raw"

octave() {
  # Octave 7 prints a harmless line on exit after --eval; keep everything else.
  octave-cli --no-gui --no-window-system --norc --quiet --path "$build/mex" \
    --path "$root/bench/octave" --eval "$1" 2> >(grep -v 'ignoring const execution_exception' >&2)
}
step_start=0
step() {
  step_start=$(date +%s)
  echo "== $(date +%H:%M:%S) $1"
}
step_end() {
  echo "$1,$(($(date +%s) - step_start))" >> "$raw/steps.csv"
}
echo "step,seconds" > "$raw/steps.csv"
suite_start=$(date +%s)

# ---- the machine ---------------------------------------------------------------------
blas=$(readlink -f /usr/lib/x86_64-linux-gnu/libblas.so.3 2>/dev/null || echo unknown)
lapack=$(readlink -f /usr/lib/x86_64-linux-gnu/liblapack.so.3 2>/dev/null || echo unknown)
obver=$(dpkg-query -W -f='${Version}' libopenblas0-pthread 2>/dev/null || echo '?')
commit=$(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)
git -C "$root" diff --quiet HEAD -- kernel adm problems eig matlab 2>/dev/null || commit="$commit (core modified)"
{
  echo "- machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $cores cores" \
       "(nproc), $(awk '/MemTotal/ {printf "%.0f", $2 / 1048576}' /proc/meminfo) GiB RAM, shared"
  echo "- BLAS: $blas, LAPACK: $lapack (Debian OpenBLAS $obver, pthread build);" \
       "OPENBLAS_NUM_THREADS $cores (all cores) unless a table says 1;" \
       "OPENBLAS_CORETYPE ${OPENBLAS_CORETYPE:-unset}"
  echo "- $(octave-cli --version | head -1), csdp $(dpkg-query -W -f='${Version}' coinor-csdp)," \
       "sdpa $(dpkg-query -W -f='${Version}' sdpa)"
  echo "- tree at commit $commit, $(date -u +%Y-%m-%d), \`make bench$([ "$mode" = quick ] && echo -quick)\`"
} > "$raw/machine.md"
cat "$raw/machine.md"

# ---- kernel benchmarks ---------------------------------------------------------------
if [ -x "$kernel" ]; then
  step "kernel benchmarks"
  filter='.'
  extra=()
  if [ "$mode" = quick ]; then
    filter='/(200|400)/|FormW|DualResidual|SumSYMX|DdotSYM'
    extra=(--benchmark_min_time=0.05)
  fi
  OPENBLAS_NUM_THREADS=$cores "$kernel" --benchmark_filter="$filter" --benchmark_repetitions=3 \
    --benchmark_report_aggregates_only=true --benchmark_out="$raw/kernel.json" \
    --benchmark_out_format=json "${extra[@]}" > "$raw/kernel.txt"
  step_end kernel
fi

# ---- solvers against the peers, all cores ------------------------------------------
step "solvers against csdp and sdpa, $cores threads"
OPENBLAS_NUM_THREADS=$cores octave \
  "bench_solvers('$mode', $cores, '$raw/solvers.csv', {'theta', 'thetaplus', 'biq', 'fap'})"
step_end solvers

# ---- theta again on one thread -----------------------------------------------------------
step "theta on one thread"
OPENBLAS_NUM_THREADS=1 OMP_NUM_THREADS=1 octave \
  "bench_solvers('$mode', 1, '$raw/threads.csv', {'theta'}, '$raw/solvers.csv')"
step_end threads

# ---- shares of the iteration time, projection routes -------------------------------
step "shares of the iteration time and projection routes"
sizes=(200 400 800 1600)
[ "$mode" = quick ] && sizes=(200 400)
echo "family,instance,n,m,threads,cap,itr,exit,solve_s,iter_s,eig_s,rk_s,other_s,eig_share,rk_share,other_share,per_iter_ms,neig_mean,neig_median,neig_min,neig_max,callocs_in_iteration" > "$raw/split.csv"
echo "family,file,n,threads,neig_window,neig_full,side_full,dsyevx_s,dsyevd_s,dsyevr_s,dsyevd_over_dsyevx,dsyevr_over_dsyevx,S_diff_dsyevd,S_diff_dsyevr" > "$raw/routes.csv"
for fam in theta-0.5 biq; do
  mkdir -p "$snap/$fam"
  for n in "${sizes[@]}"; do
    # iteration caps and repeats that keep this step near ten minutes
    cap=300 reps=1
    [ "$n" -ge 800 ] && cap=200
    [ "$n" -ge 1600 ] && cap=60
    [ "$n" -le 400 ] && reps=3
    for rep in $(seq "$reps"); do
      dir=""
      [ "$rep" -eq 1 ] && dir="$snap/$fam"
      OPENBLAS_NUM_THREADS=$cores "$profile" split "$fam" "$n" 1e-6 "$cap" $dir >> "$raw/split.csv"
    done
    echo "   $fam n=$n done"
  done
  files=()
  for n in "${sizes[@]}"; do
    for it in 2 10 30 100 300 1000; do
      [ -e "$snap/$fam/n${n}_it$it.bin" ] && files+=("$snap/$fam/n${n}_it$it.bin")
    done
  done
  if [ ${#files[@]} -gt 0 ]; then
    OPENBLAS_NUM_THREADS=$cores "$profile" routes "${files[@]}" | sed "s/^/$fam,/" >> "$raw/routes.csv"
  fi
done
step_end profile

# ---- eigen gateways against Octave ---------------------------------------------------
step "gateways against eig and eigs"
OPENBLAS_NUM_THREADS=$cores octave "bench_gateways('$mode', $cores, '$raw/gateways.csv')"
step_end gateways

# ---- memory of one solve -----------------------------------------------------------------
step "peak memory of one solve"
nmem=2000
[ "$mode" = quick ] && nmem=1000
echo "family,instance,n,threads,itr,buffers,design_MB,baseline_MB,peak_MB,solve_MB,ratio,callocs_in_iteration" > "$raw/memory.csv"
OPENBLAS_NUM_THREADS=$cores "$profile" memory theta-0.5 $nmem 3 >> "$raw/memory.csv"
OPENBLAS_NUM_THREADS=1 "$profile" memory theta-0.5 $nmem 3 >> "$raw/memory.csv"
OPENBLAS_NUM_THREADS=$cores "$profile" memory biq $nmem 3 >> "$raw/memory.csv"
step_end memory

# ---- the corpus: penalty rules and ozmirel.options, one thread per solve -------------
# Every instance of bench/corpus under four settings side by side in one run: the
# settings README recommended before (readme), the standard rule at its best fixed
# parameters (bench/corpus/corpus_best_std.m), our mu_rule 1 at its best
# (corpus_best_rule1.m) and ozmirel.options; then, for the certified bound (every
# solve asks for it), the sets stopped at 10 and 200 iterations and the plug-ins'
# defaults; tables corpus_<family>.md. About ten minutes on a quiet 15-core machine;
# the full suite only (quick skips it).
if [ "$mode" = full ]; then
  step "corpus: standard rule against ozmirel.options, one thread each"
  rm -f "$raw/corpus.csv"
  for fam in theta thetaplus biq fap; do
    best=$(octave-cli --no-gui --no-window-system --norc --quiet --path "$root/bench/corpus" \
      --eval "disp(corpus_best_std('$fam'))" 2>/dev/null)
    rule1=$(octave-cli --no-gui --no-window-system --norc --quiet --path "$root/bench/corpus" \
      --eval "disp(corpus_best_rule1('$fam'))" 2>/dev/null)
    PAR=$(( cores > 6 ? 6 : cores )) bash "$root/bench/run_corpus.sh" "$raw/corpus.csv" "$fam" readme "$best" "$rule1" options \
      options/mxitr=10 options/mxitr=200 defaults > /dev/null
  done
  octave "addpath('$root/bench/corpus'); corpus_report('$raw/corpus.csv', '$out')"
  step_end corpus
fi

# ---- tables and plots ------------------------------------------------------------------
echo "- suite wall time: $((($(date +%s) - suite_start + 30) / 60)) min" >> "$raw/machine.md"
step "tables and plots"
octave "bench_report('$out', '$raw')"
echo "== done: $out"
