#!/bin/bash
# Writes the family registry header ozmirel_family_registry.h: one entry per
# name of PROBLEMS_DIR/families.txt, from its PROBLEMS_DIR/<name>/family.txt
# (summary, outputs, format, sense, rows, x0, matrices). The CMake build and
# the package script call it; make_ozmirel.m writes the same header itself.
# Usage: write_registry.sh PROBLEMS_DIR TARGET
set -euo pipefail
problems=$1
target=$2
entries=""
for f in $(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$problems/families.txt"); do
  file="$problems/$f/family.txt"
  key() { sed -n -e 's/#.*//' -e "s/^$1[[:space:]]\{1,\}//p" "$file" | head -n 1 | sed 's/[[:space:]]*$//'; }
  format=$(key format); sense=$(key sense); outputs=$(key outputs); rows=$(key rows)
  x0=$(key x0); matrices=$(key matrices); summary=$(key summary)
  where="problems/$f/family.txt"
  case "$sense" in max) max=1 ;; min) max=0 ;;
    *) echo "$where: the line 'sense max' or 'sense min' is missing" >&2; exit 1 ;; esac
  case "${outputs:-4}" in 4) z=0 ;; 5) z=1 ;;
    *) echo "$where: outputs is 4 (no Z) or 5 (with Z), not '$outputs'" >&2; exit 1 ;; esac
  case "${x0:-I}" in I) over=0 ;; I/n) over=1 ;;
    *) echo "$where: x0 is I or I/n, not '$x0'" >&2; exit 1 ;; esac
  matrices=${matrices:-12}
  [[ $matrices =~ ^[0-9]+$ ]] || { echo "$where: matrices is a whole number, not '$matrices'" >&2; exit 1; }
  case "$format" in ""|dimacs|biqmac|entries|rudy|fap) ;;
    *) echo "$where: format '$format' is none of dimacs biqmac entries rudy fap" >&2; exit 1 ;; esac
  if [[ -n $format && -z $rows ]]; then
    echo "$where: a family with a format gives its rows ('rows n', 'rows edges + 1')" >&2; exit 1
  fi
  # rows: a sum of the terms n, edges and whole numbers ("edges + 1")
  rn=0; re=0; r1=0
  IFS='+' read -r -a terms <<< "$rows"
  for t in "${terms[@]}"; do
    t=$(echo "$t" | tr -d '[:space:]')
    case "$t" in
      "") ;;
      n) rn=$((rn + 1)) ;;
      edges) re=$((re + 1)) ;;
      *) [[ $t =~ ^[0-9]+$ ]] || { echo "$where: rows is a sum of n, edges and whole numbers, not '$rows'" >&2; exit 1; }
         r1=$((r1 + t)) ;;
    esac
  done
  summary=${summary//\\/\\\\}
  summary=${summary//\"/\\\"}
  entries+="    {\"$f\", \"$format\", $max, $z, $rn, $re, $r1, $over, $matrices, \"$summary\"},"$'\n'
done
template="$(dirname "$0")/../cmake/ozmirel_family_registry.h.in"
tmp="$target.tmp.$$"
{
  sed -n '1,/@OZMIREL_FAMILY_REGISTRY_ENTRIES@/p' "$template" | sed '$d'
  printf '%s' "$entries"
  sed -n '/@OZMIREL_FAMILY_REGISTRY_ENTRIES@/,$p' "$template" | sed '1s/@OZMIREL_FAMILY_REGISTRY_ENTRIES@//'
} > "$tmp"
# an unchanged header keeps its time stamp (nothing rebuilds)
if cmp -s "$tmp" "$target"; then rm -f "$tmp"; else mv "$tmp" "$target"; fi
