#!/usr/bin/env bash
# Start to first frame of grfedit.exe under wine beside the native grfedit, on one
# private X server (Xvfb 1280x1024x24, -noreset, with openbox as the tests have it),
# each measured from outside by window_meter: from just before the start to the first
# window content with more than one colour, median of 9 starts taken in turns after
# one start each to warm the caches. Warm means as a user has it after the first
# start: the wine prefix made and its server running (the prefix is kept in
# BUILD_BENCH/wine-prefix between runs). Goal: grfedit.exe <= 600 ms. Exits 1 if
# missed, 77 when there is no Windows build or no wine.
#   wine_window.sh BUILD_BENCH BUILD_WINDOWS
set -u
build=$(realpath "${1:-build-bench}")
windows=${2:-build-windows}
exe="$windows/grfedit.exe"
for tool in wine wineserver openbox Xvfb; do
  command -v "$tool" >/dev/null || { echo "wine_window.sh: no $tool: skipped"; exit 77; }
done
[ -f "$exe" ] || { echo "wine_window.sh: no $exe (make windows): skipped"; exit 77; }
exe=$(realpath "$exe")
meter=$build/window_meter
editor=$build/grfedit
for p in "$meter" "$editor"; do
  [ -x "$p" ] || { echo "wine_window.sh: $p is missing; build with -DGRF_WITH_BENCH=ON first" >&2; exit 1; }
done

export WINEPREFIX=$build/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
work=$(mktemp -d)
pids=()
cleanup() {
  wineserver -k >/dev/null 2>&1
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "wine_window.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$work/display")
unset WAYLAND_DISPLAY SDL_VIDEODRIVER SDL_RENDER_DRIVER SDL_FRAMEBUFFER_ACCELERATION XCOMPOSEFILE \
  DBUS_SESSION_BUS_ADDRESS
openbox >/dev/null 2>&1 &
pids+=($!)
# The prefix (made on the first run) in a session on this display, its server kept.
wineserver -k >/dev/null 2>&1
wineboot --init >/dev/null 2>&1
wineserver -w

mkdir -p "$work/play"
cp "$(dirname "$0")"/../examples/*.GRF "$work/play/" 2>/dev/null
cd "$work/play" || exit 1
# For comparison, one cold start: wine's server and desktop started with the program.
cold_ms=$("$meter" first-frame wine "$exe" | cut -d' ' -f1)
wineserver -w
wineserver -p 600 </dev/null >/dev/null 2>&1
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

echo "== first frame under wine: 9 starts each, in turns (after one start each to warm the caches)"
"$meter" first-frame wine "$exe" >/dev/null || exit 1
"$meter" first-frame "$editor" >/dev/null || exit 1
: >"$work/wine"
: >"$work/native"
for i in 1 2 3 4 5 6 7 8 9; do
  if [ $((i % 2)) -eq 1 ]; then
    "$meter" first-frame wine "$exe" >>"$work/wine" || exit 1
    "$meter" first-frame "$editor" >>"$work/native" || exit 1
  else
    "$meter" first-frame "$editor" >>"$work/native" || exit 1
    "$meter" first-frame wine "$exe" >>"$work/wine" || exit 1
  fi
done
echo "   grfedit.exe under wine: $(awk '{ printf "%s ", $1 }' "$work/wine")ms"
echo "   grfedit (native):       $(awk '{ printf "%s ", $1 }' "$work/native")ms"
wine_ms=$(median <"$work/wine")
native_ms=$(median <"$work/native")
echo
echo "| measure | grfedit.exe under wine | grfedit (native) | goal |"
echo "|---|---|---|---|"
echo "| first frame, warm (median of 9) | $wine_ms ms | $native_ms ms | ≤ 600 ms under wine |"
echo "| first frame, cold (wine's server not running; one start) | $cold_ms ms | - | - |"
awk "BEGIN { exit !($wine_ms <= 600) }" || { echo "MISSED: first frame of grfedit.exe under wine"; exit 1; }
