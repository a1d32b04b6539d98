#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages that building and testing need, once.
# Runs apt-get directly as root, through sudo otherwise, and says so when it cannot.
set -u
packages=(cmake g++ make pkg-config libsdl2-dev libpng-dev libgtest-dev libbenchmark-dev
          xvfb xdotool x11-utils xfonts-base xfonts-75dpi)
# xfonts-base, xfonts-75dpi: the fonts of the message boxes that SDL draws on X (the
# question before closing with unsaved edits, and its window test).
# The window benchmarks' meter: XTest moves the pointer, DAMAGE sees the window change.
packages+=(libxtst-dev libxdamage-dev)
# Packaging (`make package`) and the package test: go-md2man writes the manual pages;
# dpkg-dev and file let CPack find the libraries the programs need; lintian, man-db,
# desktop-file-utils, appstream, shared-mime-info, libglib2.0-bin (gio) and
# bash-completion check what the package installs.
packages+=(go-md2man dpkg-dev file lintian man-db desktop-file-utils appstream shared-mime-info
           libglib2.0-bin bash-completion)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if ! command -v apt-get >/dev/null 2>&1; then
  echo "grfedit: these packages are missing and this is not a Debian/Ubuntu system: ${missing[*]}" >&2
  exit 1
fi
if [ "$(id -u)" -eq 0 ]; then
  run=()
elif command -v sudo >/dev/null 2>&1; then
  run=(sudo)
  echo "grfedit: installing ${missing[*]} with sudo"
else
  echo "grfedit: need root or sudo to install: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${run[@]}" apt-get update -qq || { echo "grfedit: apt-get update failed" >&2; exit 1; }
"${run[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null ||
  { echo "grfedit: could not install: ${missing[*]}" >&2; exit 1; }
