#!/usr/bin/env bash
# The idle cost of the real program, window shown, under a virtual X server:
# percent of one core and resident memory over SECONDS (default 30), scanning
# with no instrument, then linked to travenor-sim and polling, each beside a
# bare Qt window woken by the timers the program runs in that state. ROUNDS
# (default 1) repeats the four in turn, so a busy spell of the machine falls
# on all of them, and ends with the mean of each.
# Needs root for the linked part (the simulator's device is made
# /dev/ttyUSB0, which the program counts as port 1).
# Usage: bench/idle-cpu.sh [SECONDS] [BUILD] [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
build=${2:-build}
rounds=${3:-1}
display=:$((90 + RANDOM % 9))

# Another copy of the program would scan alongside, share the X server and
# take the simulator's port: its cost would be measured with ours. (One that
# has ended but not been reaped costs nothing.)
# shellcheck disable=SC2009  # pgrep counts the unreaped ones too
if ps -C travenor,travenor-sim -o stat= | grep -qv '^Z'; then
  echo "idle-cpu: travenor or travenor-sim is running already; stop it first" >&2
  exit 1
fi

Xvfb "$display" -screen 0 1280x900x24 >/dev/null 2>&1 &
xvfb=$!
cleanup() {
  kill "${program:-}" "${sim:-}" "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
sleep 1

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
results=$(mktemp)
measure() {  # label command...
  local label=$1 before after hz rss
  shift
  DISPLAY=$display "$@" >/dev/null 2>&1 &
  program=$!
  sleep 3
  hz=$(getconf CLK_TCK)
  before=$(ticks "$program")
  sleep "$seconds"
  after=$(ticks "$program")
  rss=$(awk '/VmRSS/ {print $2}' "/proc/$program/status")
  kill "$program"
  wait "$program" 2>/dev/null || true
  awk -v b="$before" -v a="$after" -v hz="$hz" -v s="$seconds" -v l="$label" -v r="$rss" \
    'BEGIN { printf "%s: %.2f%% of one core over %d s, resident %d KiB\n", l, 100 * (a - b) / hz / s, s, r }' |
    tee -a "$results"
}

for _ in $(seq "$rounds"); do
  measure "bare Qt window, scanning timers" "$build/bench/travenor-bare-timers"
  measure "scanning, no instrument" "$build/travenor"
  measure "bare Qt window, linked timers" "$build/bench/travenor-bare-timers" linked
  if [ "$(id -u)" -eq 0 ] && [ ! -e /dev/ttyUSB0 ]; then
    "$build/travenor-sim" --link /dev/ttyUSB0 >/dev/null &
    sim=$!
    sleep 1
    measure "linked and polling" "$build/travenor"
    kill "$sim"
    wait "$sim" 2>/dev/null || true
  else
    echo "linked and polling: skipped (needs root and a free /dev/ttyUSB0)"
  fi
done
if [ "$rounds" -gt 1 ]; then
  echo "mean of $rounds rounds:"
  awk -F': ' '{ split($2, v, "%"); sum[$1] += v[1]; n[$1]++; if (!($1 in seen)) { seen[$1] = 1; order[++k] = $1 } }
    END { for (i = 1; i <= k; i++) printf "  %s: %.2f%%\n", order[i], sum[order[i]] / n[order[i]] }' "$results"
fi
rm -f "$results"
