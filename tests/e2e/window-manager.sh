# Sourced by the window checks: a real window manager on the virtual X
# server ($wm is its process), and until_true, which polls up to 20 s for a
# command to succeed.
openbox >/dev/null 2>&1 &
wm=$!
until_true() { for _ in $(seq 80); do "$@" && return 0; sleep 0.25; done; return 1; }
until_true bash -c "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'" ||
  { echo "the window manager did not start on $DISPLAY"; kill $wm; exit 1; }
