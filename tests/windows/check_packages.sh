#!/usr/bin/env bash
# Checks the Windows packages that `make windows-zip` and `make windows-installer` made:
# the zip holds exactly its files; each program imports only Windows' own DLLs; the
# installer installs silently for the current user (programs, samples, Start-menu entry,
# .grf association, the user's sprite folder seeded) and its uninstaller takes all of
# that away again but the user's sprite folder.
#   check_packages.sh BUILD_WINDOWS  (WINEPREFIX set, wine server running)
set -u
build="$1"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
name="grfedit-$version-windows-x64"
zip="$build/$name.zip"
setup="$build/$name-setup.exe"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# --- The zip -------------------------------------------------------------------------
[ -f "$zip" ] || { echo "FAIL: $zip is missing (make windows-zip)"; exit 1; }
expected="$name/
$name/LICENSE.txt
$name/README.txt
$name/doc/
$name/doc/grfedit-script.1.txt
$name/doc/grfedit.1.txt
$name/doc/grftool-guide.txt
$name/doc/grftool.1.txt
$name/grfedit-script.exe
$name/grfedit.exe
$name/grftool.exe
$name/samples/"
for sample in "$(dirname "$0")"/../../examples/*.GRF; do expected+="
$name/samples/$(basename "$sample")"; done
listed="$(unzip -Z1 "$zip" | LC_ALL=C sort)"
[ "$listed" = "$(echo "$expected" | LC_ALL=C sort)" ] || fail "the zip holds:
$listed"
(cd "$work" && unzip -q "$zip") || fail "the zip does not unpack"
# The text files have Windows line ends throughout.
if grep -c $'[^\r]$' "$work/$name/README.txt" | grep -qv '^0$'; then fail "README.txt has lines without CR LF"; fi

# --- The programs' imports -----------------------------------------------------------
# Windows' own DLLs only: nothing that would have to come with the programs.
allowed=" advapi32.dll gdi32.dll imm32.dll kernel32.dll msvcrt.dll ole32.dll oleaut32.dll setupapi.dll "
allowed+="shell32.dll user32.dll version.dll winmm.dll "
for program in grfedit grfedit-script grftool; do
  exe="$work/$name/$program.exe"
  x86_64-w64-mingw32-objdump -f "$exe" | grep -q 'file format pei-x86-64' || fail "$program.exe is not x86-64"
  dlls="$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z')"
  [ -n "$dlls" ] || fail "$program.exe imports nothing that objdump can see"
  for dll in $dlls; do
    case "$allowed" in *" $dll "*) ;; *) fail "$program.exe needs $dll" ;; esac
  done
done
# Each program says its names are UTF-8; the editor carries its icon.
for program in grfedit grfedit-script grftool; do
  LC_ALL=C grep -aq '<activeCodePage[^>]*>UTF-8<' "$work/$name/$program.exe" ||
    fail "$program.exe has no manifest with UTF-8 as its code page"
done
# (The icon's pictures are PNG in the resources, apart from libpng's own names.)
x86_64-w64-mingw32-objcopy -O binary --only-section=.rsrc "$work/$name/grfedit.exe" "$work/resources"
LC_ALL=C grep -aq 'IHDR' "$work/resources" || fail "grfedit.exe has no icon"
# The editor is a window program; the other two are console programs.
x86_64-w64-mingw32-objdump -p "$work/$name/grfedit.exe" | grep -q 'Subsystem.*(Windows GUI)' ||
  fail "grfedit.exe is not a window program"
x86_64-w64-mingw32-objdump -p "$work/$name/grftool.exe" | grep -q 'Subsystem.*(Windows CUI)' ||
  fail "grftool.exe is not a console program"

# --- The installer -------------------------------------------------------------------
[ -f "$setup" ] || { echo "FAIL: $setup is missing (make windows-installer)"; exit 1; }
user="$WINEPREFIX/drive_c/users/$(id -un)"
programs="$user/AppData/Local/Programs/grfedit"
menu="$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/grfedit.lnk"
sprites="$user/AppData/Roaming/grfedit"
association() { wine reg query 'HKCU\Software\Classes\grfedit.SpriteFile\shell\open\command' 2>/dev/null | tr -d '\r'; }

wine "$setup" /S /CurrentUser || fail "the installer failed"
for file in grfedit.exe grfedit-script.exe grftool.exe uninstall.exe README.txt samples/HEROES.GRF; do
  [ -f "$programs/$file" ] || fail "not installed: $file"
done
cmp -s "$programs/grfedit.exe" "$work/$name/grfedit.exe" || fail "the installed grfedit.exe differs from the zip's"
[ -f "$menu" ] || fail "no Start-menu entry"
[ -f "$sprites/HEROES.GRF" ] || fail "the user's sprite folder was not seeded"
association | grep -qF '\grfedit.exe" "%1"' || fail ".grf files do not open with grfedit: $(association)"
wine reg query 'HKCU\Software\Classes\.grf' 2>/dev/null | grep -q grfedit.SpriteFile || fail ".grf is not associated"
# The Windows programs run from where they were installed.
out="$(cd "$work" && wine "$programs/grftool.exe" info "$(wine winepath -w "$programs/samples/HEROES.GRF" 2>/dev/null | tr -d '\r')" 2>&1)" ||
  fail "the installed grftool cannot read a sample: $out"

# The uninstaller copies itself away and runs from there: wait until it is done. The
# copy outlives the command, so its output goes to a file, not to the test's output
# (which the test's runner waits to see closed).
wine "$programs/uninstall.exe" /S /CurrentUser </dev/null >"$work/uninstall.log" 2>&1 ||
  fail "the uninstaller failed: $(cat "$work/uninstall.log")"
for _ in $(seq 1 60); do
  [ -e "$programs" ] || break
  sleep 0.5
done
[ -e "$programs" ] && fail "the uninstaller left $(ls -R "$programs")"
[ -e "$menu" ] && fail "the uninstaller left the Start-menu entry"
association | grep -q grfedit.exe && fail "the uninstaller left the association"
[ -f "$sprites/HEROES.GRF" ] || fail "the uninstaller took the user's sprite folder"
rm -rf "$sprites"

[ "$failures" -eq 0 ] && echo "the zip, the programs' imports and the installer are as they should be"
[ "$failures" -eq 0 ]
