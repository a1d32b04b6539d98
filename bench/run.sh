#!/usr/bin/env bash
# Runs the benchmarks and measures the windowed editor on a private X server (Xvfb,
# 1280x1024, no window manager):
#   - start to first frame: median of 5 starts, read through the measurement aid
#     GRFEDIT_FIRST_FRAME_EXIT=<launch time in ns> (the SDL backend prints the time
#     of its first present and ends there);
#   - idle CPU over 10 s and CPU under motion (200 pointer moves a second for 5 s),
#     as % of one core, from /proc/PID/stat;
#   - peak resident memory (VmHWM).
# Goals: first frame < 100 ms, idle CPU < 0.5 %, peak RSS < 40 MB. Exits 1 if one is missed.
set -u
build=${1:-build-bench}
editor=$build/grfedit
bench=$build/grfedit_bench
for p in "$editor" "$bench"; do
  [ -x "$p" ] || { echo "run.sh: $p is missing; build with -DGRF_WITH_BENCH=ON first" >&2; exit 1; }
done
editor=$(realpath "$editor")
bench=$(realpath "$bench")

work=$(mktemp -d)
xvfb_pid=""
editor_pid=""
cleanup() {
  [ -n "$editor_pid" ] && kill "$editor_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number to fd 3 when it is ready.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "run.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$work/display")
unset WAYLAND_DISPLAY SDL_VIDEODRIVER SDL_RENDER_DRIVER

echo "== benchmarks"
"$bench" --benchmark_min_time=0.2 || exit 1

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
percent() { awk -v t="$1" -v s="$2" -v hz="$ticks" 'BEGIN { printf "%.2f", 100 * t / (s * hz) }'; }

echo "== start to first frame (5 starts)"
mkdir -p "$work/play"
times=()
for _ in 1 2 3 4 5; do
  line=$(cd "$work/play" && GRFEDIT_FIRST_FRAME_EXIT=$(date +%s%N) "$editor")
  times+=("$(echo "$line" | awk '/first frame after/ { print $4 }')")
done
echo "   ${times[*]} ms"
first=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 3p)

echo "== idle window for 10 s"
(cd "$work/play" && exec "$editor") &
editor_pid=$!
sleep 1.5
before=$(cpu_ticks "$editor_pid")
sleep 10
after=$(cpu_ticks "$editor_pid")
idle=$(percent $((after - before)) 10)

echo "== 200 pointer moves a second for 5 s"
window=$(xdotool search --pid "$editor_pid" | head -n1)
moves=()
for i in $(seq 0 999); do
  moves+=(mousemove --window "$window" $((200 + (i % 400))) $((150 + (i % 300))) sleep 0.005)
done
before=$(cpu_ticks "$editor_pid")
start=$(date +%s%N)
xdotool "${moves[@]}"
elapsed=$(awk -v a="$start" -v b="$(date +%s%N)" 'BEGIN { printf "%.2f", (b - a) / 1e9 }')
after=$(cpu_ticks "$editor_pid")
motion=$(percent $((after - before)) "$elapsed")

rss=$(awk '/VmHWM/ { printf "%.1f", $2 / 1024 }' "/proc/$editor_pid/status")
kill -TERM "$editor_pid"   # SDL turns it into a close request: the program's own way out
wait "$editor_pid"
status=$?
editor_pid=""

echo
echo "| measure | value | goal |"
echo "|---|---|---|"
echo "| start to first frame (median of 5) | $first ms | < 100 ms |"
echo "| idle CPU over 10 s | $idle % | < 0.5 % |"
echo "| CPU under motion (${elapsed} s) | $motion % | - |"
echo "| peak RSS | $rss MB | < 40 MB |"
echo "| exit status after close | $status | 0 |"

missed=0
awk -v v="$first" 'BEGIN { exit !(v < 100) }' || { echo "MISSED: start to first frame"; missed=1; }
awk -v v="$idle" 'BEGIN { exit !(v < 0.5) }' || { echo "MISSED: idle CPU"; missed=1; }
awk -v v="$rss" 'BEGIN { exit !(v < 40) }' || { echo "MISSED: peak RSS"; missed=1; }
[ "$status" -eq 0 ] || { echo "MISSED: exit status"; missed=1; }
exit $missed
