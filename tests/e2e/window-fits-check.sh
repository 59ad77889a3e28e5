#!/usr/bin/env bash
# The window on a 1366 x 768 screen under a real window manager, at 100 and
# 125 % scaling: frame and title bar included, it lies within the screen.
# Usage: window-fits-check.sh PROGRAM
set -euo pipefail
if [ -z "${INSIDE_SERVER:-}" ]; then
  # Display numbers from 300 up: away from those other tests take from 99.
  INSIDE_SERVER=1 exec xvfb-run -a -n 300 -s "-screen 0 1366x768x24" bash "$0" "$@"
fi
source "$(dirname "$0")/window-manager.sh"
trap 'kill $wm ${app:-} 2>/dev/null || true' EXIT
fits() {
  read -r x y w h <<<"$(xwininfo -id "$window" |
    sed -n 's/.*\(Absolute upper-left [XY]\|Width\|Height\): *//p' | tr '\n' ' ')"
  read -r left right top bottom <<<"$(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')"
  ((y - top >= 0 && y + h + bottom <= 768 && x - left >= 0 && x + w + right <= 1366))
}
for scale in 1 1.25; do
  QT_SCALE_FACTOR=$scale QT_QPA_PLATFORM=xcb "$1" >/dev/null 2>&1 &
  app=$!
  until_true xdotool search --name '^Travenor ' >/dev/null ||
    { echo "no window at $scale on $DISPLAY"; exit 1; }
  window=$(xdotool search --name '^Travenor ' | head -n 1)
  until_true bash -c "xprop -id $window _NET_FRAME_EXTENTS | grep -q ' = '" ||
    { echo "the window manager framed no window at $scale"; exit 1; }
  # The window is fitted again once framed: a moment to do it.
  until_true fits || true
  echo "scale $scale: window $w x $h at $x,$y, frame $left $right $top $bottom"
  fits || { echo "the window leaves the screen at $scale"; exit 1; }
  kill "$app"; wait "$app" 2>/dev/null || true
done
