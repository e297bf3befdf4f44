#!/usr/bin/env bash
# Writes the Octave package ozmirel-<version>.tar.gz into the given folder
# (default: build/): DESCRIPTION, INDEX, COPYING, the front door and the
# examples in inst/, and in src/ the sources, the configured header for
# Octave's 32-bit BLAS and a Makefile that builds the plug-ins with
# mkoctfile --mex.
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
for d in kernel adm matlab eig threads lowrank $(printf 'problems/%s ' $families); do
  mkdir -p "$top/src/$d"
  find "$d" -maxdepth 1 -type f \( -name '*.cpp' -o -name '*.h' \) -exec cp {} "$top/src/$d/" \;
done
# The help twins of the plug-ins; src/Makefile puts them beside the built plug-ins.
mkdir -p "$top/src/help"
for f in $families; do cp problems/$f/ozmirel_*.m "$top/src/help/"; done
cp eig/*.m threads/*.m "$top/src/help/"
# Octave on Debian: 32-bit BLAS integers, trailing underscore, hidden string lengths.
sed -e 's/@OZMIREL_BLAS_INT64_VALUE@/0/' -e 's/@OZMIREL_F77_UNDERSCORE_VALUE@/1/' \
    -e 's/@OZMIREL_FORTRAN_STRLEN_VALUE@/1/' cmake/ozmirel_config.h.in > "$top/src/ozmirel_config.h"
tar -C "$stage" -czf "$out/ozmirel-$version.tar.gz" ozmirel
echo "$out/ozmirel-$version.tar.gz"
