#!/usr/bin/env bash
# Packs the Windows programs that `make windows` built.
#   scripts/windows-package.sh zip BUILD        -> BUILD/grfedit-VERSION-windows-x64.zip
#   scripts/windows-package.sh installer BUILD  -> BUILD/grfedit-VERSION-windows-x64-setup.exe
# The zip holds one folder: the three programs, samples\ (the sample sprite files,
# which also seed the user's sprite folder), README.txt, LICENSE.txt and the manual
# pages as text in doc\. The installer (NSIS, packaging/windows/grfedit.nsi) installs
# the same tree.
set -euo pipefail

what="$1"
build="$(cd "$2" && pwd)"
root="$(cd "$(dirname "$0")/.." && pwd)"
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
[ -n "$version" ] || { echo "grfedit: $build is no configured build (make windows)" >&2; exit 1; }
name="grfedit-$version-windows-x64"

# Text files for Windows: CR LF line ends.
as_text() { sed -e 's/\r$//' -e 's/$/\r/' "$1" >"$2"; }

stage="$build/package/$name"
rm -rf "$build/package"
mkdir -p "$stage/samples" "$stage/doc"
for program in grfedit grfedit-script grftool; do
  [ -f "$build/$program.exe" ] || { echo "grfedit: $build/$program.exe is missing (make windows)" >&2; exit 1; }
  cp "$build/$program.exe" "$stage/"
done
cp "$root"/examples/*.GRF "$stage/samples/"
as_text "$root/README.md" "$stage/README.txt"
as_text "$root/LICENSE" "$stage/LICENSE.txt"
for page in "$root"/docs/man/*.md; do
  as_text "$page" "$stage/doc/$(basename "$page" .md).txt"
done
as_text "$root/docs/grftool.md" "$stage/doc/grftool-guide.txt"

case "$what" in
  zip)
    out="$build/$name.zip"
    rm -f "$out"
    # Fixed times and order, so that the same build packs to the same bytes.
    find "$build/package" -exec touch -h -d '2000-01-01 00:00:00' {} +
    (cd "$build/package" && find "$name" | LC_ALL=C sort | zip -q -X -9 "$out" -@)
    ;;
  installer)
    out="$build/$name-setup.exe"
    makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DSOURCE="$stage" -DOUTFILE="$out" \
      "$root/packaging/windows/grfedit.nsi" >&2
    ;;
  *)
    echo "usage: $0 zip|installer BUILD" >&2
    exit 2
    ;;
esac
echo "$out"
