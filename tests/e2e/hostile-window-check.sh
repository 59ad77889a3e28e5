#!/usr/bin/env bash
# The window where the system is hostile, driven as a user would under a real
# window manager: with only 16 files allowed open, the Open dialog is painted;
# pages printed to a PDF "file" that is a FIFO end in a message, the window
# stays alive, the FIFO is left as it was, and a request to end still ends it.
# Usage: hostile-window-check.sh PROGRAM
set -euo pipefail
if [ -z "${INSIDE_SERVER:-}" ]; then
  # Display numbers from 400 up: away from those other tests take.
  INSIDE_SERVER=1 exec xvfb-run -a -n 400 -s "-screen 0 1280x900x24" bash "$0" "$@"
fi
program=$(realpath "$1")
export QT_QPA_PLATFORM=xcb
work=$(mktemp -d)
source "$(dirname "$0")/window-manager.sh"
trap 'kill $wm ${app:-} 2>/dev/null || true; rm -rf "$work"' EXIT
window_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n 1; }
start() {  # start [ulimit -n]
  (cd "$work" && exec bash -c "${1:+ulimit -n $1;} exec \"\$0\"" "$program") >/dev/null 2>&1 &
  app=$!
  until_true bash -c "xdotool search --onlyvisible --name '^Travenor ' >/dev/null" ||
    { echo "no window on $DISPLAY"; exit 1; }
  main=$(window_named '^Travenor ')
  sleep 2
}
stop() {
  kill -TERM "$app"
  until_true bash -c "! kill -0 $app 2>/dev/null" || { echo "SIGTERM did not end the program"; exit 1; }
  wait "$app" 2>/dev/null || true
}
# How many pixels of a window differ from the screen at its place before it
# opened: a window that is never painted shows what was there.
painted() {  # painted WINDOW BEFORE.png
  eval "$(xdotool getwindowgeometry --shell "$1")"
  import -window root "$work/after.png"
  local crop="${WIDTH}x${HEIGHT}+${X}+${Y}"
  convert "$2" -crop "$crop" +repage "$work/was.png"
  convert "$work/after.png" -crop "$crop" +repage "$work/is.png"
  compare -metric AE "$work/was.png" "$work/is.png" null: 2>&1 || true
}

# Few files: the Open dialog is painted, and closes with Escape. Not in the
# sanitizer build, whose runtime cannot work with 16 descriptors.
if [ -z "${ASAN_OPTIONS:-}" ]; then
start 16
import -window root "$work/before.png"
xdotool windowactivate --sync "$main" key alt+f
sleep 0.5
xdotool key o
until_true bash -c "xdotool search --onlyvisible --name '^Open\$' >/dev/null" ||
  { echo "with 16 files open at most, File, Open showed no Open dialog"; exit 1; }
sleep 1
changed=$(painted "$(window_named '^Open$')" "$work/before.png")
echo "the Open dialog with 16 files open at most: $changed pixels painted"
[ "${changed%%[^0-9]*}" -gt 5000 ] || { echo "the Open dialog is not painted"; exit 1; }
xdotool key Escape
until_true bash -c "! xdotool search --onlyvisible --name '^Open\$' >/dev/null" ||
  { echo "the Open dialog does not answer Escape"; exit 1; }
stop
fi

# Print to a PDF file that is a FIFO.
mkfifo "$work/pages.pdf"
start
xdotool windowactivate --sync "$main" key alt+o
sleep 0.5
xdotool key p
until_true bash -c "xdotool search --onlyvisible --name '打印选项' >/dev/null" ||
  { echo "Print showed no print range dialog"; exit 1; }
xdotool key Return
# With no printer installed the program offers a PDF file; with one, its
# dialog's "PDF File..." button does.
until_true bash -c "xdotool search --onlyvisible --name '^(Print|Save As)\$' >/dev/null" ||
  { echo "Print asked nothing"; exit 1; }
if [ -n "$(window_named '^Print$')" ]; then
  xdotool key Return
else
  xdotool key alt+f
fi
until_true bash -c "xdotool search --onlyvisible --name '^Save As\$' >/dev/null" ||
  { echo "no Save dialog for the PDF file"; exit 1; }
sleep 0.5
xdotool key ctrl+a
xdotool type --delay 20 "$work/pages.pdf"
xdotool key Return
# Something is there already: the dialog asks whether to replace it.
until_true bash -c "[ \$(xdotool search --onlyvisible --name '^Save As\$' | wc -l) -ge 2 ]" ||
  { echo "the Save dialog did not ask to replace the FIFO"; exit 1; }
xdotool key alt+y
until_true bash -c "xdotool search --onlyvisible --name '^Print\$' >/dev/null" ||
  { echo "printing to a FIFO said nothing"; exit 1; }
kill -0 "$app" 2>/dev/null || { echo "the program ended"; exit 1; }
[ -p "$work/pages.pdf" ] || { echo "the FIFO was replaced"; exit 1; }
echo "a PDF file that is a FIFO: refused in a message, the FIFO left alone"
stop
