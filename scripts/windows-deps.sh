#!/usr/bin/env bash
# Builds the libraries the Windows programs link (SDL2, zlib, libpng) from Debian's own
# source packages, statically, with the mingw-w64 cross compiler, and prints the folder
# they are in. The folder is kept in the user's cache folder under the versions it was
# built from, so every checkout (and every CI run that keeps the cache) builds them once:
#   ${XDG_CACHE_HOME:-~/.cache}/grfedit/windows-deps/sdl2-V_zlib-V_libpng-V_gcc-V_rN
# Also installs what the Windows build and its tests need: the cross compiler, wine,
# NSIS, openbox, zip. Messages go to stderr; stdout is the folder alone.
#   usage: scripts/windows-deps.sh            (JOBS=N to choose the build's parallelism)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
jobs="${JOBS:-4}"
# Raised whenever the way the libraries are built changes, so that a cached folder
# built the old way is not used.
recipe=1

say() { echo "grfedit: $*" >&2; }

as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null 2>&1; then
    sudo "$@"
  else
    say "need root or sudo for: $*"
    return 1
  fi
}

# apt-get, waiting for other apt runs on this machine rather than failing.
apt_run() {
  local attempt
  for attempt in 1 2 3 4 5 6 7 8 9 10; do
    if as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 "$@" >&2; then return 0; fi
    [ "$attempt" -lt 10 ] && sleep 5
  done
  return 1
}

# --- The cross tools, wine and the packaging tools ---------------------------------
packages=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-tools
          wine wine64 nsis openbox zip unzip dpkg-dev cmake make xvfb)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  say "installing ${missing[*]}"
  apt_run update -qq && apt_run install -y -qq --no-install-recommends "${missing[@]}" ||
    { say "could not install: ${missing[*]}"; exit 1; }
fi

# --- Where the sources come from -----------------------------------------------------
# A deb-src entry of its own beside the system's deb entries, for the same archive.
source_list=/etc/apt/sources.list.d/grfedit-deb-src.sources
write_source_list() {
  local codename
  codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")"
  local text
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    # The system's own entries (deb822), turned into source entries; not the security
    # archive's, which does not serve sources here and whose newer versions would be asked for.
    text="$(awk -v RS= -v ORS='\n\n' '!/debian-security/' /etc/apt/sources.list.d/debian.sources |
      sed -e 's/^Types:.*$/Types: deb-src/')"
  else
    text="Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $codename $codename-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg"
  fi
  printf '# Source packages for scripts/windows-deps.sh of grfedit.\n%s\n' "$text" | as_root tee "$source_list" >/dev/null
}

# The version `apt-get source` would fetch for source package $1 (the highest there
# is), without its epoch.
version_of() {
  local best="" v
  for v in $(apt-cache showsrc --only-source "$1" 2>/dev/null | awk '/^Version:/ { print $2 }'); do
    if [ -z "$best" ] || dpkg --compare-versions "$v" gt "$best"; then best="$v"; fi
  done
  echo "${best#*:}"
}

sources=(libsdl2 zlib libpng1.6)
if [ -z "$(version_of libsdl2)" ]; then
  [ -f "$source_list" ] || write_source_list
  say "reading the source package lists"
  apt_run update -qq || say "apt-get update failed"
fi
sdl_version="$(version_of libsdl2)"
zlib_version="$(version_of zlib)"
png_version="$(version_of libpng1.6)"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/grfedit/windows-deps"
gcc_version="$(x86_64-w64-mingw32-gcc-posix -dumpversion)"

if [ -z "$sdl_version" ] || [ -z "$zlib_version" ] || [ -z "$png_version" ]; then
  # No archive to ask (offline): the newest folder built before serves, if any.
  newest="$(ls -1dt "$cache"/*/ 2>/dev/null | while read -r d; do [ -f "$d/.complete" ] && echo "${d%/}" && break; done)"
  if [ -n "$newest" ]; then
    say "the archive cannot be asked for the source versions; using $newest"
    echo "$newest"
    exit 0
  fi
  say "cannot find the source packages ${sources[*]} (is there a deb-src entry? see $source_list)"
  exit 1
fi

key="sdl2-${sdl_version}_zlib-${zlib_version}_libpng-${png_version}_gcc-${gcc_version}_r${recipe}"
key="${key//[^A-Za-z0-9._+-]/_}"
prefix="$cache/$key"
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

# --- Building ---------------------------------------------------------------------------
mkdir -p "$cache"
work="$(mktemp -d "$cache/.build.XXXXXX")"
trap 'rm -rf "$work"' EXIT
staging="$work/prefix"
mkdir -p "$staging"
started=$SECONDS
say "building SDL2 $sdl_version, zlib $zlib_version and libpng $png_version for Windows into $prefix"

fetch() {   # $1 source package, $2 folder to unpack into
  mkdir -p "$2"
  (cd "$2" && apt-get source -qq "$1" >/dev/null 2>"$2.log") ||
    { say "apt-get source $1 failed:"; cat "$2.log" >&2; return 1; }
  find "$2" -mindepth 1 -maxdepth 1 -type d | head -n 1
}

cmake_cross() {   # $1 source, $2 build folder, then options
  local src="$1" build="$2"
  shift 2
  cmake -S "$src" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DGRF_WINDOWS_DEPS="$staging" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$staging" "$@"
}

build_sdl() {
  local src
  src="$(fetch libsdl2 "$work/sdl")"
  cmake_cross "$src" "$work/sdl-build" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF
  cmake --build "$work/sdl-build" -j "$jobs"
  cmake --install "$work/sdl-build"
}

build_zlib_and_png() {
  local src
  src="$(fetch zlib "$work/zlib")"
  # zlib's CMake build does not work for MinGW; its own configure does.
  (cd "$src" && CHOST=x86_64-w64-mingw32 CC=x86_64-w64-mingw32-gcc-posix AR=x86_64-w64-mingw32-ar \
    RANLIB=x86_64-w64-mingw32-ranlib CFLAGS="-O2" ./configure --static --prefix="$staging" &&
    make -j "$jobs" libz.a && make install)
  src="$(fetch libpng1.6 "$work/png")"
  cmake_cross "$src" "$work/png-build" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_INCLUDE_DIR="$staging/include" -DZLIB_LIBRARY="$staging/lib/libz.a"
  cmake --build "$work/png-build" -j 2
  cmake --install "$work/png-build"
}

# SDL2 is the long one: zlib and libpng build beside it. Each runs as a job of its
# own, where `set -e` stops it at the first failure.
build_sdl >"$work/sdl-output.log" 2>&1 &
sdl_job=$!
build_zlib_and_png >"$work/png-output.log" 2>&1 &
png_job=$!
if ! wait "$png_job"; then
  say "building zlib and libpng failed:"
  tail -n 40 "$work/png-output.log" >&2
  kill "$sdl_job" 2>/dev/null || true
  wait "$sdl_job" || true
  exit 1
fi
if ! wait "$sdl_job"; then
  say "building SDL2 failed:"
  tail -n 40 "$work/sdl-output.log" >&2
  exit 1
fi

# What the programs do not need: documents, manual pages, programs, shared pieces.
rm -rf "${staging:?}/share/man" "${staging:?}/share/doc" "${staging:?}/bin"
echo "SDL2 $sdl_version, zlib $zlib_version, libpng $png_version, gcc $gcc_version, built $(date -u +%FT%TZ)" \
  >"$staging/.complete"
rm -rf "$prefix"
mv "$staging" "$prefix"
say "built in $((SECONDS - started)) s: $prefix ($(du -sh "$prefix" | cut -f1))"
echo "$prefix"
