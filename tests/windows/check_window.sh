#!/usr/bin/env bash
# grfedit.exe under wine on a private X server (Xvfb, with openbox as the window
# manager, without which wine waits seconds for each window to go): the window
# opens with the file's name in its title, stays idle while nothing happens, and a
# click on QUIT ends the program with status 0. Prints how long the window took to
# appear and the CPU the program used while idle.
#   check_window.sh BUILD_WINDOWS SAMPLE.GRF  (WINEPREFIX set)
# The prefix is the window test's own: a wine session keeps the display of the program
# that started it, and the scripted tests start theirs without one.
# GRFEDIT_NATIVE=PROGRAM runs a native grfedit the same way instead, to compare.
set -u
build="$1"
sample="$2"
fail() { echo "FAIL: $*"; exit 1; }
for tool in Xvfb openbox xdotool; do command -v "$tool" >/dev/null || { echo "grfedit: no $tool: skipped"; exit 77; }; done

work="$(mktemp -d)"
pids=()
cleanup() {
  wineserver -k >/dev/null 2>&1
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
number="$(head -n 1 "$work/display")"
[ -n "$number" ] || fail "Xvfb did not start"
export DISPLAY=":$number"
openbox >/dev/null 2>&1 &
pids+=($!)
# A session of this prefix on this display (made on the first run).
wineserver -k >/dev/null 2>&1
wineboot --init >/dev/null 2>&1

mkdir "$work/folder"
cp "$sample" "$work/folder/GAME.GRF"
started=$(date +%s%N)
if [ -n "${GRFEDIT_NATIVE:-}" ]; then
  (cd "$work/folder" && exec "$GRFEDIT_NATIVE" GAME.GRF >"$work/out" 2>&1) &
else
  (cd "$work/folder" && exec wine "$build/grfedit.exe" GAME.GRF >"$work/out" 2>&1) &
fi
editor=$!
pids+=("$editor")
window="$(timeout 60 xdotool search --sync --onlyvisible --name 'GAME.GRF' | head -n 1)"
shown=$(date +%s%N)
[ -n "$window" ] || fail "no window of the editor appeared: $(cat "$work/out")"
title="$(xdotool getwindowname "$window")"
case "$title" in *GAME.GRF*grfedit*) ;; *) fail "the title is \"$title\"" ;; esac
echo "window shown $(((shown - started) / 1000000)) ms after the start (wine included)"

# Idle: two seconds in which nothing happens.
sleep 1
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
before=$(ticks "$editor")
sleep 2
after=$(ticks "$editor")
echo "idle CPU: $((after - before)) ticks of $(getconf CLK_TCK) a second in 2 s"

# QUIT sits at 23..87 x 155..175 of the 320x200 screen, which fills the window.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --window "$window" $((55 * WIDTH / 320)) $((165 * HEIGHT / 200))
sleep 0.3
xdotool click 1
for _ in $(seq 1 100); do kill -0 "$editor" 2>/dev/null || break; sleep 0.1; done
kill -0 "$editor" 2>/dev/null && fail "the editor did not end after QUIT"
wait "$editor"
status=$?
[ "$status" -eq 0 ] || fail "the editor ended with status $status: $(cat "$work/out")"
echo "the window opened, kept idle and ended on QUIT"
