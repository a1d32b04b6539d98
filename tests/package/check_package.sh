#!/usr/bin/env bash
# The Debian package as a user gets it: `make package`, the .deb unpacked into a
# temporary root with dpkg -x, and what it installs tried there: the programs on the
# samples, the user's sprite folder, the desktop entry, metainfo, file type, icons,
# manual pages and completion; lintian must find no error.
#   check_package.sh SOURCE_DIR VERSION
set -uo pipefail
source_dir=$1 version=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/grfedit-package-XXXXXX")
editor_pid=
cleanup() {
  [ -n "$editor_pid" ] && kill "$editor_pid" 2>/dev/null && wait "$editor_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
need() { command -v "$1" >/dev/null || { echo "FAIL: $1 is missing (scripts/setup-deps.sh installs it)"; exit 1; }; }
for tool in dpkg-deb lintian desktop-file-validate appstreamcli update-mime-database gio man file; do need "$tool"; done

# --- The package, built as `make package` builds it.
if ! make -C "$source_dir" --no-print-directory package >"$work/make.log" 2>&1; then
  tail -40 "$work/make.log"
  echo "FAIL: make package"
  exit 1
fi
deb=$(ls "$source_dir"/build-package/grfedit_"$version"_*.deb 2>/dev/null | head -1)
[ -f "$deb" ] || { echo "FAIL: no build-package/grfedit_${version}_*.deb"; exit 1; }
echo "package: $deb ($(stat -c %s "$deb") bytes)"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = grfedit ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)'"
depends=$(field Depends)
echo "Depends: $depends"
for library in libsdl2-2.0-0 libpng16-16 libstdc++6 libc6; do
  [[ ",$depends" == *", $library "* || ",$depends" == *",$library "* ]] || fail "Depends lacks $library"
done
[ "$(dpkg-deb -f "$deb" Description | wc -l)" -ge 5 ] || fail "the Description has no real long text"

# --- Unpacked into a temporary root.
root=$work/root
dpkg-deb -x "$deb" "$root" || { echo "FAIL: dpkg-deb -x"; exit 1; }
share=$root/usr/share
id=io.github.grfedit.grfedit
for path in usr/bin/grfedit usr/bin/grfedit-script usr/bin/grftool \
            usr/share/grfedit/samples/HEROES.GRF usr/share/grfedit/samples/RAMP.GRF usr/share/grfedit/samples/TILES.GRF \
            usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml usr/share/mime/packages/$id.xml \
            usr/share/man/man1/grfedit.1.gz usr/share/man/man1/grfedit-script.1.gz usr/share/man/man1/grftool.1.gz \
            usr/share/bash-completion/completions/grftool \
            usr/share/doc/grfedit/copyright usr/share/doc/grfedit/changelog.gz usr/share/doc/grfedit/README.md; do
  [ -f "$root/$path" ] || fail "$path is not installed"
done
for path in usr/bin/grfedit usr/bin/grfedit-script usr/bin/grftool; do
  [ -x "$root/$path" ] || fail "$path is not executable"
done
grep -q "MIT" "$share/doc/grfedit/copyright" || fail "the copyright file does not name the licence"
zcat "$share/doc/grfedit/changelog.gz" | head -1 | grep -q "^grfedit ($version) " ||
  fail "the changelog does not begin with $version"

# --- grftool info on each installed sample: a valid sprite file, exit status 0.
for sample in "$share"/grfedit/samples/*.GRF; do
  if ! "$root/usr/bin/grftool" info "$sample" >"$work/info.txt" 2>&1; then
    fail "grftool info $(basename "$sample") failed"; cat "$work/info.txt"
  elif grep -q "problem:" "$work/info.txt" || ! grep -q "sprite colours" "$work/info.txt"; then
    fail "grftool info $(basename "$sample") reports problems"; cat "$work/info.txt"
  fi
done
echo "grftool info: $(ls "$share"/grfedit/samples/*.GRF | wc -l) samples valid"

# --- The headless runner opens the first sample in the editor and writes a screenshot.
mkdir -p "$work/play" && cp "$share"/grfedit/samples/*.GRF "$work/play/"
printf 'click 55 135\nwait 10\nshot editor.png\n' >"$work/play/script.txt"
(cd "$work/play" && "$root/usr/bin/grfedit-script" script.txt >/dev/null) || fail "grfedit-script on the samples"
file "$work/play/editor.png" | grep -q "320 x 200" || fail "grfedit-script wrote no 320x200 screenshot"

# --- The editor: from the desktop entry (--user-folder) it makes the user's sprite folder,
# copies the installed samples in and works there; from a terminal it stays where it is.
# SDL's dummy video driver needs no display; /proc tells the editor's current folder.
# Starts the editor in $work/start with ARGS, waits until it works in the folder WANTED
# (at most 5 s; 1 s when WANTED is where it starts), ends it, and prints where it worked.
folder_of_editor() {   # WANTED ARGS...
  local wanted=$1 folder= tries=50
  shift
  mkdir -p "$work/start"
  [ "$wanted" = "$work/start" ] && tries=10
  (cd "$work/start" && exec env HOME="$work/home" XDG_DATA_HOME="$work/data" SDL_VIDEODRIVER=dummy \
      "$root/usr/bin/grfedit" "$@" >"$work/editor.log" 2>&1) &
  editor_pid=$!
  for ((i = 0; i < tries; i++)); do
    sleep 0.1
    folder=$(readlink "/proc/$editor_pid/cwd" 2>/dev/null) || break
    [ "$folder" = "$wanted" ] && [ "$wanted" != "$work/start" ] && break
  done
  kill "$editor_pid" 2>/dev/null; wait "$editor_pid" 2>/dev/null; editor_pid=
  echo "$folder"
}
[ "$(folder_of_editor "$work/start")" = "$work/start" ] || fail "grfedit from a terminal left the current folder"
[ -e "$work/data/grfedit" ] && fail "grfedit from a terminal made the user's sprite folder"
user_folder=$work/data/grfedit
[ "$(folder_of_editor "$user_folder" --user-folder)" = "$user_folder" ] ||
  { fail "grfedit --user-folder does not work in \$XDG_DATA_HOME/grfedit"; cat "$work/editor.log"; }
for sample in HEROES RAMP TILES; do
  cmp -s "$user_folder/$sample.GRF" "$share/grfedit/samples/$sample.GRF" || fail "the user's sprite folder lacks $sample.GRF"
done
echo "user folder: made and seeded from the installed samples"

# --- Desktop entry, metainfo, file type, icons.
desktop-file-validate "$share/applications/$id.desktop" || fail "desktop-file-validate"
grep -q '^Exec=grfedit --user-folder %f$' "$share/applications/$id.desktop" || fail "the desktop entry's Exec"
appstreamcli validate --no-net --pedantic "$share/metainfo/$id.metainfo.xml" >"$work/appstream.log" 2>&1 ||
  { fail "appstreamcli validate"; cat "$work/appstream.log"; }
mime=$work/mime
mkdir -p "$mime/mime/packages"
cp /usr/share/mime/packages/freedesktop.org.xml "$share/mime/packages/$id.xml" "$mime/mime/packages/"
update-mime-database "$mime/mime" >/dev/null 2>&1 || fail "update-mime-database on the file type"
cp "$share/grfedit/samples/HEROES.GRF" "$work/heroes.GRF"
cp "$share/grfedit/samples/HEROES.GRF" "$work/no-extension"
printf 'VASKSPA' >"$work/not-a-sprite-file"
content_type() { XDG_DATA_HOME="$mime" XDG_DATA_DIRS="$mime" gio info -a standard::content-type "$1" | sed -n 's/.*content-type: //p'; }
[ "$(content_type "$work/heroes.GRF")" = application/x-grfedit-sprites ] || fail "a .GRF name is not recognised"
[ "$(content_type "$work/no-extension")" = application/x-grfedit-sprites ] || fail "the VASKSPR signature is not recognised"
[ "$(content_type "$work/not-a-sprite-file")" = application/x-grfedit-sprites ] && fail "a file without the signature is taken for a sprite file"
for size in 16 32 48 64 128 256; do
  icon=$share/icons/hicolor/${size}x${size}/apps/$id.png
  file "$icon" 2>/dev/null | grep -q "PNG image data, $size x $size, 8-bit/color RGBA" || fail "no ${size}x$size icon"
done

# --- Manual pages: no warning from man, and each names its program.
for page in grfedit grfedit-script grftool; do
  # As lintian reads them: groff's warnings on stderr.
  man --warnings -E UTF-8 -l -Tutf8 -Z "$share/man/man1/$page.1.gz" >/dev/null 2>"$work/man.log"
  [ -s "$work/man.log" ] && { fail "man warns about $page.1"; cat "$work/man.log"; }
  text=$(MANWIDTH=80 man -l "$share/man/man1/$page.1.gz" 2>/dev/null)
  grep -q "^NAME" <<<"$text" && grep -q "^ *$page - " <<<"$text" || fail "the $page manual page has no NAME line"
done

# --- Completion for grftool, through bash-completion when it is there.
if [ -f /usr/share/bash-completion/bash_completion ]; then
  mkdir -p "$work/complete" && touch "$work/complete/"{A.GRF,b.grf,c.png,d.gpl}
  completions=$(cd "$work/complete" && bash -c '
    source /usr/share/bash-completion/bash_completion
    source "$1"
    complete_line() { COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
                      COMPREPLY=(); _grftool; printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "; echo; }
    complete_line grftool ""
    complete_line grftool export A.GRF ""
    complete_line grftool import c.png --sprite 1,1 ""
    complete_line grftool palette A.GRF --from ""' _ "$share/bash-completion/completions/grftool")
  expected=$'--help --version export import info new palette \nc.png \nA.GRF b.grf \nd.gpl '
  [ "$completions" = "$expected" ] || fail "grftool completion gave:"$'\n'"$completions"
fi

# --- lintian: no error; every other tag (warning, info, pedantic) is shown.
lintian --display-info --pedantic "$deb" >"$work/lintian.log" 2>&1
grep -v "^running with root privileges" "$work/lintian.log" | grep -v "^N:" | sed 's/^/lintian: /'
grep -q "^E:" "$work/lintian.log" && fail "lintian reports errors"

if [ "$failures" -gt 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "the package installs and works"
