#!/usr/bin/env bash
# Makes sure the Debian packages the build and the tests need are present.
# As root it installs what is missing; otherwise it prints the one line to run.
set -euo pipefail

packages=(
  cmake make g++ pkg-config
  octave liboctave-dev
  libopenblas-dev libopenblas64-dev libarpack2-dev
  libgtest-dev libbenchmark-dev
  coinor-csdp sdpa
)
if [ "${1:-}" = "--bench" ]; then packages+=(gnuplot-nox); fi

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
