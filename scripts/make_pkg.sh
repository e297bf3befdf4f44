#!/usr/bin/env bash
# Writes the Octave package ozmirel-<version>.tar.gz into the given folder
# (default: build/): DESCRIPTION, INDEX, COPYING, the front door and the
# examples in inst/, and in src/ the sources, the configured header for
# Octave's 32-bit BLAS, the solver program's option sets and a Makefile that
# builds the plug-ins with mkoctfile --mex and the program ozmirel_solve.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(mkdir -p "${1:-$root/build}" && cd "${1:-$root/build}" && pwd)"
version="$(sed -n 's/^Version: *//p' "$root/pkg/DESCRIPTION")"
stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
top="$stage/ozmirel"
mkdir -p "$top/inst/+ozmirel" "$top/src"
# The families of problems/families.txt: their folders, front doors, plug-ins
# in INDEX, and the list with each family.txt and the common option set
# (options.txt) for ozmirel.families.
families=$(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$root/problems/families.txt")
fronts=""; plugins=""
for f in $families; do fronts="$fronts ozmirel.$f"; plugins="$plugins ozmirel_$f"; done
sed -e "s/@FRONT_DOORS@/${fronts# }/" -e "s/@PLUGINS@/${plugins# }/" "$root/pkg/INDEX.in" > "$top/INDEX"
cp "$root/pkg/DESCRIPTION" "$root/pkg/COPYING" "$top/"
cp "$root"/+ozmirel/*.m "$top/inst/+ozmirel/"
bash "$root/scripts/write_contents.sh" "$root/+ozmirel/Contents.m" "$root/problems" "$top/inst/+ozmirel/Contents.m"
mkdir -p "$top/inst/+ozmirel/problems"
cp "$root/problems/families.txt" "$root/problems/options.txt" "$top/inst/+ozmirel/problems/"
for f in $families; do
  cp "$root"/problems/$f/+ozmirel/*.m "$top/inst/+ozmirel/"
  mkdir -p "$top/inst/+ozmirel/problems/$f"
  cp "$root/problems/$f/family.txt" "$top/inst/+ozmirel/problems/$f/"
done
# The examples beside the front door, where README's quick start looks for them.
mkdir -p "$top/inst/examples"
cp "$root"/examples/*.m "$root"/examples/*.col "$top/inst/examples/"
cp "$root/pkg/Makefile" "$top/src/Makefile"
cd "$root"
# solve/ and dist/ (and formats/ where the tree has it): the solver program
# ozmirel_solve, which the front door's 'mpi' option runs from beside the plug-ins
for d in kernel adm matlab eig threads solve dist formats lowrank exact $(printf 'problems/%s ' $families); do
  [ -d "$d" ] || continue
  mkdir -p "$top/src/$d"
  # with each family's table for the solver program (problems/<name>/<name>_program.cpp)
  find "$d" -maxdepth 1 -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.def' \) -exec cp {} "$top/src/$d/" \;
done
# The help twins of the plug-ins; src/Makefile puts them beside the built plug-ins.
mkdir -p "$top/src/help"
for f in $families; do cp problems/$f/ozmirel_*.m "$top/src/help/"; done
cp eig/*.m threads/*.m formats/*.m lowrank/*.m exact/*.m "$top/src/help/"
# Octave on Debian: 32-bit BLAS integers, trailing underscore, hidden string lengths.
sed -e 's/@OZMIREL_BLAS_INT64_VALUE@/0/' -e 's/@OZMIREL_F77_UNDERSCORE_VALUE@/1/' \
    -e 's/@OZMIREL_FORTRAN_STRLEN_VALUE@/1/' cmake/ozmirel_config.h.in > "$top/src/ozmirel_config.h"
# The family registry, the program's option sets and its table of families,
# as the CMake build writes them from problems/families.txt, options.txt and
# each family.txt: a configure of
# the sources alone (no tests, no plug-ins) into the stage, without any
# preloaded sanitizer of the caller.
env -u LD_PRELOAD cmake -S "$root" -B "$stage/configure" -DOZMIREL_BUILD_MEX=OFF \
    -DOZMIREL_BUILD_TESTS=OFF -DOZMIREL_BUILD_BENCH=OFF -DOZMIREL_INT64_CHECK=OFF \
    -DOZMIREL_SANITIZE_CHECK=OFF -DOZMIREL_MPI=OFF > "$stage/configure.log" 2>&1 ||
  { cat "$stage/configure.log" >&2; exit 1; }
cp "$stage/configure/generated/ozmirel_family_registry.h" \
   "$stage/configure/generated/ozmirel_option_sets.h" "$top/src/"
cp "$stage/configure/generated/family_programs.cpp" "$top/src/solve/"
tar -C "$stage" -czf "$out/ozmirel-$version.tar.gz" ozmirel
echo "$out/ozmirel-$version.tar.gz"
