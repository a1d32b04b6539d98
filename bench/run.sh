#!/usr/bin/env bash
# Runs the benchmarks, then measures the windowed editor beside a bare SDL2 program
# (bench/reference_window.cpp) in one run on a private X server: Xvfb 1280x1024x24
# with -noreset (otherwise every start waits for the server to reset after the
# previous client left), no window manager. Both are measured the same way, from
# outside, by window_meter:
#   - first frame: from just before the start to the first window content with more
#     than one colour, median of 9 starts taken in turns;
#   - idle CPU over 10 s, CPU while the pointer moves 200 and 1000 times a second
#     (XTest, 5 s each), as % of one core, and presents a second while it moves;
#   - input to screen: a pointer jump to the next change of the window (median, worst);
#   - peak resident memory (VmHWM).
# And the scripted runner's speed in script lines a second.
# Goals: first frame <= 0.8x the reference's; CPU under motion <= 4 % at both rates
# with presents at most the refresh; idle 0.00 %; peak RSS <= 14 MB; runner >= 300000
# lines/s, and a held button under 10 million frames of waits in 0.5 CPU s; input to
# screen within one refresh. Then grfedit.exe's first frame under wine beside the
# native one (bench/wine_window.sh; the Windows build in GRF_WINDOWS_DIR, else
# build-windows/): <= 600 ms. Exits 1 if one is missed.
set -u
build=${1:-build-bench}
for p in grfedit grfedit-script grfedit_bench reference_window window_meter; do
  [ -x "$build/$p" ] || { echo "run.sh: $build/$p is missing; build with -DGRF_WITH_BENCH=ON first" >&2; exit 1; }
done
build=$(realpath "$build")
here=$(cd "$(dirname "$0")" && pwd)
# The Windows build that grfedit.exe's start under wine is measured from (make windows).
windows=$(realpath -m "${GRF_WINDOWS_DIR:-build-windows}")
editor=$build/grfedit
reference=$build/reference_window
meter=$build/window_meter
refresh=60   # Xvfb's

work=$(mktemp -d)
xvfb_pid=""
running=""
cleanup() {
  [ -n "$running" ] && kill "$running" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number to fd 3 when it is ready.
Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "run.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$work/display")
# The same plain environment for both programs, whatever the caller's session has.
unset WAYLAND_DISPLAY SDL_VIDEODRIVER SDL_RENDER_DRIVER SDL_FRAMEBUFFER_ACCELERATION XCOMPOSEFILE \
  DBUS_SESSION_BUS_ADDRESS

echo "== benchmarks"
"$build/grfedit_bench" --benchmark_min_time=0.2 || exit 1

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }

mkdir -p "$work/play"
cd "$work/play" || exit 1

echo "== first frame: 9 starts each, in turns (after one start each to warm the caches)"
"$meter" first-frame "$editor" >/dev/null
"$meter" first-frame "$reference" >/dev/null
: >"$work/first-editor"
: >"$work/first-reference"
for i in 1 2 3 4 5 6 7 8 9; do
  # Each goes first in every other pair, so that a change of load hits both alike.
  if [ $((i % 2)) -eq 1 ]; then
    "$meter" first-frame "$editor" >>"$work/first-editor" || exit 1
    "$meter" first-frame "$reference" >>"$work/first-reference" || exit 1
  else
    "$meter" first-frame "$reference" >>"$work/first-reference" || exit 1
    "$meter" first-frame "$editor" >>"$work/first-editor" || exit 1
  fi
done
echo "   grfedit:   $(awk '{ printf "%s ", $1 }' "$work/first-editor")ms"
echo "   reference: $(awk '{ printf "%s ", $1 }' "$work/first-reference")ms"
first_editor=$(median <"$work/first-editor")
first_reference=$(median <"$work/first-reference")
cpu_editor=$(awk '{ print $2 }' "$work/first-editor" | median)
cpu_reference=$(awk '{ print $2 }' "$work/first-reference" | median)

# Measures a running program through its window; sets $measured and $status.
measure() {
  "$1" &
  running=$!
  measured=$("$meter" measure "$running")
  kill -TERM "$running"   # SDL turns it into a close request: the program's own way out
  wait "$running"
  status=$?
  running=""
}
value() { echo "$1" | tr ' ' '\n' | awk -F= -v k="$2" '$1 == k { print $2 }'; }

echo "== grfedit: idle 10 s, motion 200/s and 1000/s for 5 s each, input to screen"
measure "$editor"
editor_status=$status
e=$measured
echo "   $e"
echo "== reference: the same"
measure "$reference"
r=$measured
echo "   $r"

echo "== scripted runner: 200000 pointer moves on the file menu, the fastest of 3 runs"
# Counted per second of the runner's own CPU time (user + system), which the other
# work on a shared machine disturbs far less than the wall clock; the wall clock's
# rate is shown beside it.
awk 'BEGIN { for (i = 0; i < 200000; ++i) printf "mouse %d %d\n", 40 + i % 200, 30 + i % 150 }' >"$work/lines.txt"
lines_per_second=0
wall_lines_per_second=0
script_status=0
TIMEFORMAT='%R %U %S'
for _ in 1 2 3; do
  { time "$build/grfedit-script" "$work/lines.txt" >/dev/null 2>&1; } 2>"$work/time" || script_status=$?
  read -r real user system <"$work/time"
  rate=$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%d", 200000 / (u + s > 0 ? u + s : 0.001) }')
  wall=$(awk -v r="$real" 'BEGIN { printf "%d", 200000 / (r > 0 ? r : 0.001) }')
  [ "$rate" -gt "$lines_per_second" ] && lines_per_second=$rate
  [ "$wall" -gt "$wall_lines_per_second" ] && wall_lines_per_second=$wall
done

echo "== scripted runner: HELL+ held under 1000 lines of wait 10000 (10 million frames)"
# Frames in which the program changes nothing cost nothing.
awk 'BEGIN { print "click 50 135"; print "mouse 196 164"; print "press";
  for (i = 0; i < 1000; ++i) { print "wait 10000"; print "mouse 196 164" } }' >"$work/held.txt"
{ time "$build/grfedit-script" "$work/held.txt" >/dev/null 2>&1; } 2>"$work/time" || script_status=$?
read -r _ user system <"$work/time"
held_seconds=$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.2f", u + s }')

period=$(awk -v hz="$refresh" 'BEGIN { printf "%.1f", 1000 / hz }')
echo
echo "| measure | grfedit | bare SDL2 reference | ratio | goal |"
echo "|---|---|---|---|---|"
echo "| first frame (median of 9) | $first_editor ms | $first_reference ms | $(ratio "$first_editor" "$first_reference") | ≤ 0.80 |"
echo "| CPU used by the first frame (median) | $cpu_editor ms | $cpu_reference ms | $(ratio "$cpu_editor" "$cpu_reference") | - |"
echo "| idle CPU over 10 s | $(value "$e" idle) % | $(value "$r" idle) % | - | 0.00 % |"
echo "| CPU at 200 pointer moves/s | $(value "$e" cpu200) % | $(value "$r" cpu200) % | $(ratio "$(value "$e" cpu200)" "$(value "$r" cpu200)") | ≤ 4 % |"
echo "| CPU at 1000 pointer moves/s | $(value "$e" cpu1000) % | $(value "$r" cpu1000) % | $(ratio "$(value "$e" cpu1000)" "$(value "$r" cpu1000)") | ≤ 4 % |"
echo "| presents/s at 200, 1000 moves/s | $(value "$e" presents200), $(value "$e" presents1000) | $(value "$r" presents200), $(value "$r" presents1000) | - | ≤ $refresh |"
echo "| input to screen, median (worst) | $(value "$e" latency) ($(value "$e" latency_max)) ms | $(value "$r" latency) ($(value "$r" latency_max)) ms | - | ≤ $period ms |"
echo "| peak RSS | $(value "$e" rss) MB | $(value "$r" rss) MB | $(ratio "$(value "$e" rss)" "$(value "$r" rss)") | ≤ 14 MB |"
echo "| scripted runner, lines per CPU second (wall clock) | $lines_per_second ($wall_lines_per_second) lines/s | - | - | ≥ 300000 |"
echo "| scripted runner, held HELL+ under 10 million frames of waits | $held_seconds CPU s | - | - | ≤ 0.5 s |"
echo "| exit status after close | $editor_status | - | - | 0 |"

missed=0
check() { awk "BEGIN { exit !($2) }" || { echo "MISSED: $1"; missed=1; }; }
check "first frame" "$first_editor <= 0.8 * $first_reference"
check "idle CPU" "$(value "$e" idle) == 0"
check "CPU at 200 moves/s" "$(value "$e" cpu200) <= 4"
check "CPU at 1000 moves/s" "$(value "$e" cpu1000) <= 4"
check "presents at most the refresh" "$(value "$e" presents200) <= $refresh && $(value "$e" presents1000) <= $refresh"
check "input to screen within one refresh" "$(value "$e" latency) <= $period"
check "peak RSS" "$(value "$e" rss) <= 14"
check "scripted runner speed" "$lines_per_second >= 300000"
check "held button under waits" "$held_seconds <= 0.5"
[ "$script_status" -eq 0 ] || { echo "MISSED: the scripted runner ended with status $script_status"; missed=1; }
[ "$editor_status" -eq 0 ] || { echo "MISSED: exit status"; missed=1; }

echo
echo "== grfedit.exe under wine beside the native window (bench/wine_window.sh)"
bash "$here/wine_window.sh" "$build" "$windows"
case $? in 0 | 77) ;; *) missed=1 ;; esac
exit $missed
