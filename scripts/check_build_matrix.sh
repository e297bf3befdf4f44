#!/usr/bin/env bash
# Compiles the core and the plug-in sources with every combination of the build
# settings (BLAS integer 32/64 bit, Fortran suffix "_"/none, hidden string lengths
# on/off) with warnings as errors, then checks the undefined symbols of the objects:
# each BLAS/LAPACK/ARPACK routine must be referenced under the spelling the suffix
# asks for, never under the other one.
#
# usage: check_build_matrix.sh SOURCE_ROOT WORK_DIR [CXX] [JOBS]
set -euo pipefail
root=$1
work=$2
cxx=${3:-c++}
jobs=${4:-4}
octinc=$(mkoctfile -p INCFLAGS)
routines="dscal dcopy dnrm2 dsyrk dgemv dgemm dsymm dsyevx dsyevd dsytrd dstedc dormtr dpotrf dgeqrf dorgqr dposv dsaupd dseupd"

sources=()
for f in "$root"/kernel/*.cpp "$root"/adm/*.cpp "$root"/problems/*/*.cpp "$root"/eig/*.cpp \
         "$root"/matlab/*.cpp; do
  sources+=("$f")
done

rm -rf "$work"
status=0
for int64 in 0 1; do
  for under in 1 0; do
    for strlen in 1 0; do
      combo="int64=$int64 underscore=$under strlen=$strlen"
      dir="$work/i${int64}_u${under}_s${strlen}"
      mkdir -p "$dir"
      cat > "$dir/ozmirel_config.h" <<EOF
#ifndef OZMIREL_CONFIG_H
#define OZMIREL_CONFIG_H
#define OZMIREL_BLAS_INT64 $int64
#define OZMIREL_F77_SUFFIX_IS_UNDERSCORE $under
#define OZMIREL_FORTRAN_STRLEN $strlen
#endif
EOF
      log="$dir/compile.log"
      if ! printf '%s\n' "${sources[@]}" | xargs -P "$jobs" -I{} sh -c \
          'src=$1; dir=$2; shift 2; obj="$dir/$(echo "$src" | tr / _).o";
           "$@" -c "$src" -o "$obj" >>"$dir/compile.log" 2>&1 || { echo "FAILED $src" >>"$dir/compile.log"; exit 1; }' \
          _ {} "$dir" "$cxx" -std=c++17 -O1 -fPIC -Wall -Wextra -Werror -Winfinite-recursion \
          -I"$dir" -I"$root/kernel" $octinc; then
        echo "[$combo] compile failed:"
        cat "$log"
        status=1
        continue
      fi
      undefined=$(nm -u "$dir"/*.o | awk '{print $NF}' | sort -u)
      for r in $routines; do
        if [ "$under" = 1 ]; then want="${r}_"; wrong="$r"; else want="$r"; wrong="${r}_"; fi
        if ! grep -qx "$want" <<<"$undefined"; then
          echo "[$combo] $want is not referenced"
          status=1
        fi
        if grep -qx "$wrong" <<<"$undefined"; then
          echo "[$combo] $wrong is referenced; expected $want only"
          status=1
        fi
      done
      echo "[$combo] ok"
    done
  done
done
exit $status
