#!/usr/bin/env bash
# grftool.exe under wine twinned with the native grftool: the same commands in two
# copies of one folder must give the same status, output and files, byte for byte
# (the PNG files too: both link the same libpng and zlib versions).
#   check_grftool.sh NATIVE_GRFTOOL WINE_GRFTOOL SAMPLE.GRF  (WINEPREFIX set)
set -u
native="$1"
wine_tool="$2"
sample="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

mkdir "$work/native" "$work/wine"
cp "$sample" "$work/native/GAME.GRF"
cp "$sample" "$work/wine/GAME.GRF"
printf 'not a sprite file\n' >"$work/native/BAD.GRF"
cp "$work/native/BAD.GRF" "$work/wine/BAD.GRF"

# One command a line, run in order; later ones use what earlier ones wrote. (Device
# names such as NUL are ordinary names elsewhere: their refusal is tested on Windows.)
commands=(
  "info GAME.GRF"
  "info BAD.GRF"
  "info MISSING.GRF"
  "export GAME.GRF sheet.png"
  "export GAME.GRF --sprite 2,3 one.png"
  "new NEW.GRF"
  "import sheet.png NEW.GRF"
  "import sheet.png NEW.GRF"
  "palette GAME.GRF colours.gpl"
  "palette NEW.GRF --from colours.gpl"
  "info NEW.GRF"
  "new GAME.GRF"
  "export GAME.GRF sheet.png"
  "frobnicate"
)
for line in "${commands[@]}"; do
  read -r -a words <<<"$line"
  (cd "$work/native" && "$native" "${words[@]}" >../native.out 2>../native.err)
  native_status=$?
  (cd "$work/wine" && "$wine_tool" "${words[@]}" >../wine.out 2>../wine.err)
  wine_status=$?
  if [ "$native_status" != "$wine_status" ]; then
    echo "FAIL: grftool $line: status $wine_status under wine, $native_status natively"
    failures=$((failures + 1))
  fi
  for stream in out err; do
    if ! cmp -s "$work/native.$stream" "$work/wine.$stream"; then
      echo "FAIL: grftool $line: std$stream differs"
      diff <(od -c "$work/native.$stream") <(od -c "$work/wine.$stream") | head -n 10
      failures=$((failures + 1))
    fi
  done
done
if ! diff -r "$work/native" "$work/wine" >/dev/null; then
  echo "FAIL: the folders differ: $(diff -rq "$work/native" "$work/wine")"
  failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] && echo "grftool.exe did what the native grftool did, byte for byte (${#commands[@]} commands)"
[ "$failures" -eq 0 ]
