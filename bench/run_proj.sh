#!/usr/bin/env bash
# Measurements of the projection routes (option proj): bash bench/run_proj.sh [THREADS]
#
# Rows go to bench/results/raw/proj_*.csv (appended; bench/results/proj.md
# discusses them). THREADS (default 1) is handed to every solver, peers
# included. Runs, in this order: the table of route costs the automatic route
# reads (n = 500 to 3000, shares 0.01 to 0.5); the cost of every route by kept share on the
# matrices theta solves of G(n;0.5) hand in (n = 200 to 3000, shares 0.01 to
# 0.6; snapshots by ozmirel_profile split, then ozmirel_proj_crossover; about 40
# minutes on one thread); the iteration times of solves against one dsyevd by
# route (ozmirel_proj_itertime); the kernel benchmarks of the routes; the
# iteration time of each route over one dsyevd on G(n;0.5), n = 200 to 2000;
# side-by-side solves (ours by route and with a tuned mu patience, csdp, sdpa)
# on G(200;0.1), G(200;0.5) and the 512-vertex Hamming graph, three repeats;
# the 1024-vertex Hamming graph; G(n;0.5) up to 2000; the rho sweep. About
# three hours on one thread on an idle 15-core machine; each line can be run
# on its own.
set -euo pipefail
T=${1:-1}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build}
raw="$root/bench/results/raw"
mkdir -p "$raw"
run() {
  OPENBLAS_NUM_THREADS=$T OMP_NUM_THREADS=$T octave-cli --no-gui --norc --quiet \
    --path "$build/mex" --path "$root/bench/octave" --eval "$1" \
    2> >(grep -v 'ignoring const execution_exception' >&2)
}
cd "$raw"
snap="$raw/proj_snapshots"
mkdir -p "$snap"
for a in "200 100" "500 100" "1000 100" "2000 100" "3000 30"; do
  set -- $a
  [ -f "$snap/n$1_it$2.bin" ] || "$build/bench/kernel/ozmirel_profile" split theta-0.5 $1 1e-6 $2 "$snap" > /dev/null
done
# the table proj 2 reads (kernel/proj_policy.cpp): run with THREADS 1 and 8
for a in "500 100" "1000 100" "2000 30" "3000 30"; do
  set -- $a
  [ -f "$snap/n$1_it$2.bin" ] || "$build/bench/kernel/ozmirel_profile" split theta-0.5 $1 1e-6 $2 "$snap" > /dev/null
done
costs=0.01,0.05,0.1,0.25,0.4,0.5
OZMIREL_CROSSOVER_SKIP=mrrr,dsyevr OPENBLAS_NUM_THREADS=$T "$build/bench/kernel/ozmirel_proj_crossover" 7 \
  $costs "$snap/n500_it100.bin" "$snap/n1000_it100.bin" > "proj_route_costs_t$T.csv"
OZMIREL_CROSSOVER_SKIP=mrrr,dsyevr OPENBLAS_NUM_THREADS=$T "$build/bench/kernel/ozmirel_proj_crossover" 3 \
  $costs "$snap/n2000_it30.bin" "$snap/n3000_it30.bin" | tail -n +2 >> "proj_route_costs_t$T.csv"
shares=0,0.01,0.02,0.05,0.1,0.2,0.3,0.45,0.6
OPENBLAS_NUM_THREADS=$T "$build/bench/kernel/ozmirel_proj_crossover" 7 $shares "$snap/n200_it100.bin" \
  "$snap/n500_it100.bin" "$snap/n1000_it100.bin" > "proj_crossover_t$T.csv"
OZMIREL_CROSSOVER_SKIP=dsyevr OPENBLAS_NUM_THREADS=$T "$build/bench/kernel/ozmirel_proj_crossover" 3 \
  $shares "$snap/n2000_it30.bin" "$snap/n3000_it30.bin" | tail -n +2 >> "proj_crossover_t$T.csv"
for n in 500 1000 2000; do
  for p in 0 1 2 4 5; do
    OPENBLAS_NUM_THREADS=$T "$build/bench/kernel/ozmirel_proj_itertime" $n $p 40 2> /dev/null \
      >> "proj_itertime_t$T.csv"
  done
done
OPENBLAS_NUM_THREADS=$T "$build/bench/kernel/ozmirel_bench_kernel" --benchmark_filter='BM_Route' \
  --benchmark_min_time=0.1 --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
  --benchmark_format=json > "proj_kernel_t$T.json"
for n in 200 400 800 1600 2000; do
  for p in 0 1 2 3; do run "bench_proj('itertime',$n,$p,40,'proj_iterc$T.csv')"; done
done
for r in 1 2 3; do
  for inst in 'G(200;0.1)' 'G(200;0.5)'; do
    for p in 0 1 2; do run "bench_proj('solve','$inst',$p,1.6,'proj_side$T.csv')"; done
    run "bench_proj('solve','$inst',2,1.9,'proj_side$T.csv','max_mu_itr',10)"
    run "bench_proj('peer','$inst','csdp','proj_side$T.csv')"
    run "bench_proj('peer','$inst','sdpa','proj_side$T.csv')"
  done
  run "bench_proj('solve','H512',2,1.6,'proj_side$T.csv')"
  run "bench_proj('peer','H512','csdp','proj_side$T.csv')"
done
run "bench_proj('peer','H512','sdpa','proj_side$T.csv')"
for p in 0 2; do run "bench_proj('solve','H1024d2',$p,1.6,'proj_solve$T.csv')"; done
for n in 400 800 1200 1600 2000; do run "bench_proj('solve','G($n;0.5)',2,1.6,'proj_solve$T.csv')"; done
for inst in 'G(100;0.1)' 'G(100;0.5)' 'G(200;0.1)' 'G(200;0.5)' 'G(400;0.1)' 'H512'; do
  for rho in 1.0 1.3 1.6 1.8 1.9; do run "bench_proj('solve','$inst',2,$rho,'proj_solve$T.csv')"; done
done
