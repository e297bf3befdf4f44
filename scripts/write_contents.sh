#!/usr/bin/env bash
# Writes the package overview +ozmirel/Contents.m with its family lines:
#   write_contents.sh CONTENTS_IN PROBLEMS_DIR CONTENTS_OUT
# CONTENTS_IN is +ozmirel/Contents.m, whose lines "%   ozmirel.<family> ..."
# and "%   ozmirel_<family> ..." stand for one line per family of
# PROBLEMS_DIR/families.txt, with the summary of its family.txt. CMake, the
# package script and (in its own code) make_ozmirel.m write it so.
set -euo pipefail
in=$1; problems=$2; out=$3
families=$(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$problems/families.txt")
fronts=""; plugins=""
for f in $families; do
  summary=$(sed -n 's/^summary[[:space:]]\{1,\}//p' "$problems/$f/family.txt" | head -n 1)
  fronts+=$(printf '%%   %-21s- %s' "ozmirel.$f" "$summary")$'\n'
  plugins+="ozmirel_$f, "
done
plugins="%   ${plugins%, }"
mkdir -p "$(dirname "$out")"
tmp="$out.tmp.$$"
while IFS= read -r line || [[ -n $line ]]; do
  case "$line" in
    "%   ozmirel.<family> "*) printf '%s' "$fronts" ;;
    "%   ozmirel_<family> "*) printf '%s\n' "$plugins" ;;
    *) printf '%s\n' "$line" ;;
  esac
done < "$in" > "$tmp"
mv "$tmp" "$out"
