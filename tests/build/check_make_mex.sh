#!/usr/bin/env bash
# `make mex` builds the plug-ins, the front door and the solver program only, and a -j given to
# make wins over JOBS (no sub-build with a -j of its own).
#   1. The top Makefile's commands, run with stubs for cmake and ctest that
#      record their arguments and the MAKEFLAGS they see.
#   2. The CMake target behind `make mex` in the configured build tree: from
#      the generated Makefile2, everything it depends on, transitively, is a
#      plug-in, the front door, the core library or the solver program.
# Usage: check_make_mex.sh <source root> <configured build tree> <work dir>
set -euo pipefail
# Run from a make (make -jN test), this script inherits that make's flags and
# job server: cleared, so that the nested makes below see only their own.
unset MAKEFLAGS MFLAGS MAKELEVEL MAKEOVERRIDES
src=$1 bin=$2 work=$3
rm -rf "$work"
mkdir -p "$work/stub"
for tool in cmake ctest; do
  printf '#!/usr/bin/env bash\necho "%s $* | MAKEFLAGS=${MAKEFLAGS:-}" >> "$OZMIREL_STUB_LOG"\n' \
    "$tool" > "$work/stub/$tool"
  chmod +x "$work/stub/$tool"
done
fail=0
# expect <what the log must match (grep -E)> <what it must not match or ''> <make arguments...>
expect() {
  local want=$1 not=$2
  shift 2
  : > "$work/log"
  mkdir -p "$work/b"
  OZMIREL_STUB_LOG="$work/log" PATH="$work/stub:$PATH" \
    make -s -C "$src" BUILD="$work/b" "$@" > "$work/out" 2>&1 || { cat "$work/out"; fail=1; return; }
  if ! grep -Eq -- "$want" "$work/log" || { [ -n "$not" ] && grep -Eq -- "$not" "$work/log"; }; then
    echo "make $*: expected /$want/${not:+ and not /$not/}; the stubs saw:"
    cat "$work/log"
    fail=1
  fi
}
b="$work/b"
expect "^cmake --build $b --target ozmirel_plugins -j 3 \|" '' mex JOBS=3
expect "^cmake --build $b --target ozmirel_plugins \| .*-j2 --jobserver" "ozmirel_plugins -j" -j2 mex JOBS=3
expect "^cmake --build $b --target ozmirel_plugins \| .*-j1" "ozmirel_plugins -j" -j1 mex
expect "^ctest --output-on-failure -j 2 " "^cmake --build $b -j" -j2 test JOBS=5
expect "^ctest --output-on-failure -j 5 " '' test JOBS=5

# 2: the dependency closure of ozmirel_plugins in the generated build system
mk="$bin/CMakeFiles/Makefile2"
seen=" "
todo="CMakeFiles/ozmirel_plugins.dir/all"
while [ -n "$todo" ]; do
  next=""
  for t in $todo; do
    for d in $(sed -n "s|^${t//./\\.}: ||p" "$mk"); do
      case "$seen" in *" $d "*) ;; *) seen="$seen$d "; next="$next $d" ;; esac
    done
  done
  todo=$next
done
for d in $seen; do
  case "$d" in
    */ozmirel_front_door.dir/all|*/ozmirel_core.dir/all|*_mex.dir/all) ;;
    # the low-rank engine's library, linked into its plug-in
    */ozmirel_lowrank.dir/all) ;;
    # the solver program sits beside the plug-ins, with the file parsers
    */ozmirel_solve.dir/all|*/ozmirel_solve_files.dir/all|*/ozmirel_formats.dir/all) ;;
    *) echo "make mex also builds $d"; fail=1 ;;
  esac
done
mex_count=$(echo "$seen" | tr ' ' '\n' | grep -c '_mex\.dir/all$' || true)
if [ "$mex_count" -lt 8 ]; then
  echo "make mex builds $mex_count plug-ins, fewer than the eight"
  fail=1
fi
[ $fail -eq 0 ] && echo "make mex: the plug-ins only, make's -j honoured"
exit $fail
