#!/usr/bin/env bash
# `make run` needs a graphical display; say so plainly when there is none.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "grfedit: no graphical display (DISPLAY and WAYLAND_DISPLAY are unset); run it on a desktop, or try build/grfedit-script for the headless runner." >&2
  exit 1
fi
