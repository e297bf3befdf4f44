#!/usr/bin/env bash
# Makes sure the Debian packages the build and the tests need are present.
# As root it installs what is missing; otherwise it prints the one line to run.
set -euo pipefail

packages=(
  cmake make g++ pkg-config
  octave liboctave-dev
  libopenblas-dev libopenblas64-dev libarpack2-dev libsuitesparse-dev
  libgtest-dev libbenchmark-dev
  coinor-csdp sdpa
  openmpi-bin libopenmpi-dev libscalapack-openmpi-dev
)
# The benchmark plots need gnuplot with its cairo PNG terminal: any of Debian's
# gnuplot builds has it; gnuplot-nox is the one installed when none is.
if [ "${1:-}" = "--bench" ]; then
  have_gnuplot=0
  for p in gnuplot-nox gnuplot-qt gnuplot-x11; do
    if dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      have_gnuplot=1
    fi
  done
  [ $have_gnuplot -eq 1 ] || packages+=(gnuplot-nox)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}" >/dev/null
else
  echo "Missing Debian packages. Install them with:"
  echo "  sudo apt-get install ${missing[*]}"
  exit 1
fi
