#!/usr/bin/env bash
# Builds the Windows programs and their tests on Linux and runs them under
# Wine: the unit and widget tests; the demo under a virtual X server (a
# screenshot is kept); travenor-cli.exe against travenor-sim through a Wine
# COM port, its table compared byte for byte with the Linux program's; the
# installer and the zip, their DLLs checked, installed and uninstalled.
# Needs the Linux build (build/travenor-sim, build/travenor-cli) first.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
dir=${TRAVENOR_WINDOWS_BUILD:-build-windows}

echo "== Windows build"
./scripts/build-windows.sh "$dir" -DTRAVENOR_TESTS=ON -DTRAVENOR_WERROR=ON
for tool in build/travenor-sim build/travenor-cli; do
  [ -x "$tool" ] || { echo "test-windows.sh: $tool is missing: build for Linux first" >&2; exit 1; }
done
missing=()
for p in xvfb xauth imagemagick x11-utils xdotool unzip; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# A Wine prefix of the tests' own: the fonts the Linux tests use, COM3 led
# to the simulator's link and every other COM port to nothing (Wine would
# make COM1 of the machine's /dev/ttyS0, where its serial wait never ends).
work=$root/$dir/wine-test
rm -rf "$work"
mkdir -p "$work"
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEARCH=win64
# Wine's menu builder would copy the installer's Start-menu entries into the
# host's own menus (~/.local/share/applications).
export WINEDLLOVERRIDES=winemenubuilder.exe=d
qt=/opt/qt6-mingw
mingw_gcc=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
export WINEPATH="Z:${qt//\//\\}\\bin;Z:${mingw_gcc//\//\\};Z:\\usr\\x86_64-w64-mingw32\\lib"
export QT_PLUGIN_PATH="Z:${qt//\//\\}\\plugins"
wineboot -i >/dev/null 2>&1
sim_link=$work/ttySIM
for n in $(seq 1 16); do
  device=/nonexistent/ttyNONE$n
  [ "$n" = 3 ] && device=$sim_link
  wine reg add 'HKLM\Software\Wine\Ports' /v "COM$n" /t REG_SZ /d "$device" /f >/dev/null 2>&1
done
for font in /usr/share/fonts/truetype/*/*; do ln -sf "$font" "$WINEPREFIX/drive_c/windows/Fonts/"; done
wineserver -k || true

echo "== unit and widget tests under Wine"
# Left out under Wine, and why: the PDF test reads the PDF back with
# poppler's pdftotext, a Linux program a Windows program cannot start; the
# caption and font tests measure the faces of the machine, and the prefix has
# neither SimSun nor MS Sans Serif (Wine draws the Linux stand-ins wider).
wine_only_filter='-PrintOutput.APdfHoldsTheTableLineByLineOnAsManyPagesAsItTakes:MainWindow.FontsOfTheReadings:MainWindow.FixedCaptionsFitTheirLabels:PrintingTest.Form2ControlsAsLaidOut'
ran=0
for suite in unit_tests widget_tests; do
  log=$work/$suite.log
  QT_QPA_PLATFORM=offscreen wine "$dir/tests/$suite.exe" --gtest_filter="$wine_only_filter" \
    >"$log" 2>&1 || { tail -40 "$log"; echo "$suite failed under Wine" >&2; exit 1; }
  count=$(tr -d '\r' <"$log" | sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\.$/\1/p')
  [ -n "$count" ] && [ "$count" -gt 0 ] || { tail -20 "$log"; echo "$suite ran no test" >&2; exit 1; }
  echo "$suite.exe under Wine: $count passed"
  ran=$((ran + count))
done

echo "== travenor-cli.exe through COM3 under Wine"
# The way round Wine 8's serial wait, for the tests only (tests/wine/): a
# preloaded library that lets a pseudo-terminal answer as a serial line, and
# a stand-in setupapi.dll beside a copy of the program that gives Qt's
# serial wait an event and posts its end to the completion port.
gcc -shared -fPIC -O2 -Wall -o "$work/pty-serial-shim.so" tests/wine/pty-serial-shim.c -ldl
mkdir -p "$work/cli"
x86_64-w64-mingw32-gcc-posix -shared -O2 -Wall -Wno-cast-function-type -Wl,--kill-at \
  -o "$work/cli/setupapi.dll" tests/wine/comm-completion-hook.c
cp "$dir/travenor-cli.exe" "$work/cli/"
# The window program's stand-in: the same wrappers, every setupapi call
# (its platform plugin's screens) passed on to Wine's own.
forward_setupapi() {  # forward_setupapi FOLDER
  local wine_setupapi
  wine_setupapi=$(find /usr/lib -path '*/x86_64-windows/setupapi.dll' | head -n 1)
  [ -n "$wine_setupapi" ] || { echo "Wine's own setupapi.dll was not found" >&2; exit 1; }
  cp "$wine_setupapi" "$1/wsetupapi.dll"
  { echo EXPORTS
    x86_64-w64-mingw32-objdump -p "$wine_setupapi" |
      sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/s/^\s*\[ *[0-9]*\] \([A-Za-z_][A-Za-z0-9_@]*\)$/\1 = wsetupapi.\1/p'
  } >"$work/setupapi-forward.def"
  x86_64-w64-mingw32-gcc-posix -shared -O2 -Wall -Wno-cast-function-type -DFORWARD_TO_WINE \
    -o "$1/setupapi.dll" tests/wine/comm-completion-hook.c "$work/setupapi-forward.def"
}
# Now and then (one cold start of Wine in five, measured) a program that
# opens COM3 gets not one byte onto the line: its writes stay inside Wine, the
# simulator hears nothing, and the program waits for answers that cannot
# come. That run says nothing about the program, so a run on COM3 that the
# simulator has not heard from within 10 s (or at all), or one that heard
# none of the simulator's answers, is made again against a fresh simulator,
# three times at most, and counted.
wine_cli() {
  local on_com3="" attempt rc waited
  case " $* " in *" --port 3 "*) on_com3=yes ;; esac
  for attempt in 1 2 3; do
    [ "$attempt" -gt 1 ] && start_sim "${sim_args[@]}"
    WINEDLLOVERRIDES="setupapi=n;$WINEDLLOVERRIDES" LD_PRELOAD=$work/pty-serial-shim.so \
      timeout 120 wine "$work/cli/travenor-cli.exe" "$@" >"$work/attempt.out" 2>"$work/attempt.err" &
    local pid=$!
    waited=0
    while kill -0 "$pid" 2>/dev/null; do
      if [ -n "$on_com3" ] && [ "$waited" -ge 100 ] && ! heard_from_program; then
        kill "$pid" 2>/dev/null || true
        wineserver -k 2>/dev/null || true
      fi
      sleep 0.1
      waited=$((waited + 1))
    done
    rc=0
    wait "$pid" || rc=$?
    [ -z "$on_com3" ] || [ "$attempt" = 3 ] && break
    if ! heard_from_program; then
      echo "$*: attempt $attempt (exit $rc) never reached COM3" >>"$work/unheard.log"
    elif answers_unheard; then
      echo "$*: attempt $attempt (exit $rc) heard none of the simulator's answers" >>"$work/unheard.log"
    else
      break
    fi
  done
  cat "$work/attempt.out"
  cat "$work/attempt.err" >&2
  return "$rc"
}
heard_from_program() { grep -q '^ *[0-9.]* in ' "$work/sim.log" 2>/dev/null; }
# The other way round, as rare: the simulator answered, yet not one of its
# answers reached the program, which gives up before it has the record count.
answers_unheard() {
  grep -q '^ *[0-9.]* out ' "$work/sim.log" 2>/dev/null &&
    grep -q 'before the instrument reported its records' "$work/attempt.err"
}
sim_pid=""
sim_args=()
start_sim() {
  stop_sim
  sim_args=("$@")
  rm -f "$sim_link" "$work/sim.log"
  build/travenor-sim --link "$sim_link" --log "$work/sim.log" "$@" >/dev/null 2>&1 &
  sim_pid=$!
  for _ in $(seq 100); do [ -L "$sim_link" ] && return 0; sleep 0.05; done
  echo "travenor-sim did not start" >&2; exit 1
}
stop_sim() {
  if [ -n "$sim_pid" ]; then kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true; fi
  sim_pid=""
}
trap stop_sim EXIT
cli_checks=0
expect_exit() {  # expect_exit CODE WHAT COMMAND...
  local want=$1 what=$2; shift 2
  local got=0
  "$@" >"$work/out" 2>"$work/err" || got=$?
  if [ "$got" != "$want" ]; then
    echo "$what: exit $got, wanted $want"; cat "$work/err"; exit 1
  fi
  cli_checks=$((cli_checks + 1))
}
start_sim --records 200 --seed 7
expect_exit 0 "Linux download" build/travenor-cli download --device "$sim_link" --quiet
cp "$work/out" "$work/linux-table.txt"
start_sim --records 200 --seed 7
expect_exit 0 "Windows download on COM3" wine_cli download --port 3 --quiet
cmp "$work/linux-table.txt" "$work/out" || { echo "the tables differ"; exit 1; }
echo "200 records on COM3: the table is the Linux program's, byte for byte"
# A PDF report of that table on Windows: the verdicts and rows of the Linux
# program's report. The fonts differ, so may the page breaks; the words do not.
linux_report=0
build/travenor-cli report "$work/linux-table.txt" --class 0.5 --rated-primary 600 \
  -o "$work/linux-report.pdf" 2>/dev/null || linux_report=$?
expect_exit "$linux_report" "a PDF report on Windows" wine_cli report "$work/linux-table.txt" \
  --class 0.5 --rated-primary 600 -o "$work/windows-report.pdf"
for side in linux windows; do
  pdftotext -layout "$work/$side-report.pdf" "$work/$side-report-all.txt"
  tr -s ' ' <"$work/$side-report-all.txt" |
    grep -E '^ ?([0-9]+ [RST-] |Verdict|all )' >"$work/$side-report.txt"
done
[ "$(wc -l <"$work/windows-report.txt")" -gt 200 ] || { echo "the Windows report holds no records"; exit 1; }
pages=$(pdfinfo "$work/windows-report.pdf" | awk '/^Pages:/ {print $2}')
grep -q "page $pages of $pages *\$" "$work/windows-report-all.txt" || { echo "the Windows report's last page is not page $pages of $pages"; exit 1; }
diff "$work/linux-report.txt" "$work/windows-report.txt" \
  || { echo "the Windows report differs from the Linux one"; exit 1; }
echo "the PDF report from Windows: $(grep -c . "$work/windows-report.txt") lines as the Linux one's"
start_sim --records 40 --silent-after-record 17 --no-line-delay
expect_exit 3 "a download stopped short" wine_cli download --port 3 --quiet
grep -q "stopped after record 17 of 40: the instrument did not answer" "$work/err" || { cat "$work/err"; exit 1; }
stop_sim
expect_exit 1 "a port with no device" wine_cli download --port 5 --quiet
grep -q "cannot open COM5" "$work/err" || { cat "$work/err"; exit 1; }
# A USB serial adapter behind COM3 whose latency timer holds each reply
# 16 ms: list says what it costs; at 1 ms it says nothing.
ftdi='HKLM\System\CurrentControlSet\Enum\FTDIBUS\VID_0403+PID_6001+TEST\0000\Device Parameters'
wine reg add "$ftdi" /v PortName /t REG_SZ /d COM3 /f >/dev/null 2>&1
for timer in 16 1; do
  wine reg add "$ftdi" /v LatencyTimer /t REG_DWORD /d "$timer" /f >/dev/null 2>&1
  expect_exit 0 "list with an adapter of $timer ms" wine_cli list
  told=$(grep -c '^ 3 .*about 89 s instead of 25 s' "$work/out" || true)
  [ "$told" = "$([ "$timer" = 16 ] && echo 1 || echo 0)" ] ||
    { echo "list with an adapter of $timer ms on COM3 said:"; cat "$work/out"; exit 1; }
done
wine reg delete 'HKLM\System\CurrentControlSet\Enum\FTDIBUS' /f >/dev/null 2>&1
echo "travenor-cli.exe: $cli_checks exit codes as they should be"
if [ -s "$work/unheard.log" ]; then
  echo "runs made again since Wine put none of their bytes on COM3:"; cat "$work/unheard.log"
fi

echo "== the demo under Xvfb"
export DISPLAY=:97
Xvfb "$DISPLAY" -screen 0 1280x900x24 >/dev/null 2>&1 &
xvfb_pid=$!
trap 'stop_sim; kill $xvfb_pid 2>/dev/null || true' EXIT
sleep 1
# The demo's instrument plays a CT's live test meanwhile, for the live test below.
TRAVENOR_DEMO_LIVE_TEST=ct wine "$dir/travenor-demo.exe" >/dev/null 2>&1 &
demo_pid=$!
shown=""
for _ in $(seq 60); do
  if xwininfo -root -tree 2>/dev/null | grep '"Travenor ' >/dev/null; then shown=yes; break; fi
  sleep 0.5
done
[ -n "$shown" ] || { echo "the demo's window did not appear" >&2; exit 1; }
sleep 4
window=$(xdotool search --name '^Travenor ' | head -n 1)
import -window "$window" "$work/demo-linked.png"
# Read: a click on the Read button (Command2, 480+120 by 1200+240 twips into
# the window's Operation frame), as a user would.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --window "$window" 791 207 click 1
sleep 6
import -window "$window" "$work/demo-read.png"
# The lines of text in the table box: bands of rows with ink between rows
# without. Before Read the title and the header; after it a box full of
# record lines. A black or unpainted box is one band, or none.
table_lines() {
  convert "$1" -crop 680x340+10+240 +repage -colorspace Gray -resize '1x340!' -depth 8 txt:- |
    sed -n 's/.*gray(\([0-9.]*\)%\{0,1\}).*/\1/p' |
    awk '{ ink = $1 < 250 } ink && !was { bands++ } { was = ink } END { print bands + 0 }'
}
before=$(table_lines "$work/demo-linked.png")
after=$(table_lines "$work/demo-read.png")
echo "table box: $before lines of text before Read, $after after"
[ "$before" -le 3 ] && [ "$after" -ge 15 ] \
  || { echo "Read did not fill the table of the demo under Wine"; exit 1; }
# The window titled $1 once it is shown, within 10 s; nothing if it is not.
window_named() {
  local found=""
  for _ in $(seq 20); do
    found=$(xdotool search --name "^$1\$" 2>/dev/null | head -n 1 || true)
    [ -n "$found" ] && break
    sleep 0.5
  done
  echo "$found"
}
# Report (Ctrl+R) on the records read: the report dialog, kept as a picture.
xdotool windowfocus --sync "$window" key ctrl+r
report=$(window_named 'Test report')
[ -n "$report" ] || { echo "Report opened no report dialog under Wine"; exit 1; }
sleep 1
import -window "$report" "$work/demo-report.png"
xdotool windowfocus --sync "$report" key Escape
sleep 1
# The live test (Ctrl+T): a CT made in it, a reading taken every 3 s (a
# question to replace a point filled already answered No), kept as a
# picture, and the readings taken in the job it keeps for the next start.
xdotool windowfocus --sync "$window" key ctrl+t
live=$(window_named 'Live test')
[ -n "$live" ] || { echo "Ctrl+T opened no live test under Wine"; exit 1; }
xdotool windowfocus --sync "$live" key alt+n
sleep 2
xdotool type "Bay 3"; xdotool key Tab; xdotool type "0.5"; xdotool key Tab; xdotool type "600"
xdotool key Return
for _ in $(seq 10); do
  sleep 3
  xdotool windowfocus --sync "$live" key F9
  sleep 0.5
  xdotool key Escape
done
import -window "$live" "$work/demo-live.png"
kept=$(find "$WINEPREFIX/drive_c/users" -name unsaved-job.json 2>/dev/null | head -n 1)
{ [ -n "$kept" ] && grep -q '"taken"' "$kept"; } \
  || { echo "the live test under Wine kept no reading taken"; exit 1; }
echo "live test: $(grep -c '"time"' "$kept") readings taken, kept in the user's data folder"
# Left there, the next start of the demo would first offer that job back.
rm -f "$kept"
kill "$demo_pid" 2>/dev/null || true
wineserver -k || true
echo "screenshots: $work/demo-linked.png $work/demo-read.png $work/demo-report.png" \
  "$work/demo-live.png"

echo "== installer and zip"
(cd "$dir" && cpack -G NSIS >/dev/null && cpack -G ZIP >/dev/null)
setup=$(ls "$dir"/travenor-*-win64-setup.exe)
zip=$(ls "$dir"/travenor-*-win64.zip)
rm -rf "$work/unzipped" && mkdir -p "$work/unzipped" && (cd "$work/unzipped" && unzip -q "$root/$zip")
folder=$(ls -d "$work"/unzipped/*/)
# Every DLL a program or library of the folder imports is in the folder or
# is Windows' own.
system32=$WINEPREFIX/drive_c/windows/system32
missing_dll=0
while IFS= read -r binary; do
  for dll in $(x86_64-w64-mingw32-objdump -p "$binary" | sed -n 's/^\s*DLL Name: //p'); do
    lower=$(tr 'A-Z' 'a-z' <<<"$dll")
    case "$lower" in api-ms-win-* | ext-ms-win-*) continue ;; esac  # Windows' API sets
    if ! find "$folder" -maxdepth 2 -iname "$dll" | grep -q . && [ ! -e "$system32/$lower" ]; then
      echo "$(basename "$binary") imports $dll, which the package lacks"; missing_dll=1
    fi
  done
done < <(find "$folder" -iname '*.exe' -o -iname '*.dll')
[ "$missing_dll" = 0 ] || exit 1
for needed in travenor.exe travenor-demo.exe travenor-cli.exe qt.conf LICENSE.txt \
  platforms/qwindows.dll styles/qwindowsvistastyle.dll imageformats/qsvg.dll \
  imageformats/qico.dll iconengines/qsvgicon.dll libstdc++-6.dll libwinpthread-1.dll; do
  [ -e "$folder/$needed" ] || { echo "the package lacks $needed"; exit 1; }
done
echo "package: every imported DLL is in it; $(find "$folder" -type f | wc -l) files"
# Nothing shipped carries debug data; each program names itself and has its
# manifest. The greps read all their input: one that stops at the first match
# leaves the producer to die of SIGPIPE, which pipefail counts as a failure.
while IFS= read -r binary; do
  if x86_64-w64-mingw32-objdump -h "$binary" | grep ' \.debug_' >/dev/null; then
    echo "$(basename "$binary") is shipped with debug data"; exit 1
  fi
done < <(find "$folder" -iname '*.exe' -o -iname '*.dll')
descriptions=""
for program in travenor travenor-demo travenor-cli; do
  exe="$folder/$program.exe"
  description=$(strings -el "$exe" | grep -x -A1 FileDescription | tail -n 1)
  [ "$(strings -el "$exe" | grep -x -A1 OriginalFilename | tail -n 1)" = "$program.exe" ] ||
    { echo "$program.exe does not name itself"; exit 1; }
  strings "$exe" | grep 'PerMonitorV2' >/dev/null || { echo "$program.exe has no manifest"; exit 1; }
  descriptions+="$description"$'\n'
  echo "$program.exe: \"$description\", with its manifest"
done
[ "$(sort -u <<<"$descriptions" | grep -c .)" = 3 ] || { echo "the programs share a description"; exit 1; }
strings -el "$setup" | grep -x 'Travenor setup' >/dev/null || { echo "the setup program has no version information"; exit 1; }
echo "setup $(du -k "$setup" | cut -f1) KB, zip $(du -k "$zip" | cut -f1) KB, stripped"
# Installed silently, run with nothing of the build on the path, uninstalled.
unset WINEPATH QT_PLUGIN_PATH
wine "$setup" /S
installed="$WINEPREFIX/drive_c/Program Files/Travenor"
[ -x "$installed/travenor-cli.exe" ] || { echo "the installer put nothing in Program Files"; exit 1; }
uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Travenor'
for value in InstallLocation EstimatedSize QuietUninstallString; do
  wine reg query "$uninstall" /v "$value" 2>/dev/null | grep -q "$value" ||
    { echo "the uninstall entry lacks $value"; exit 1; }
done
for value in NoModify NoRepair; do
  wine reg query "$uninstall" /v "$value" 2>/dev/null | grep -q "$value *REG_DWORD *0x1" ||
    { echo "the uninstall entry's $value is no REG_DWORD 1"; exit 1; }
done
# Started by name from Run and a terminal; offered under Open with for the
# types it opens, and owner of none of them.
app_paths='HKLM\Software\Microsoft\Windows\CurrentVersion\App Paths'
for program in travenor.exe travenor-cli.exe; do
  wine reg query "$app_paths\\$program" 2>/dev/null | grep -i "(Default)" |
    grep -qi "Program Files.Travenor.$program" ||
    { echo "no App Paths entry for $program"; exit 1; }
done
application='HKLM\Software\Classes\Applications\travenor.exe'
for type in .txt .doc .csv .json; do
  wine reg query "$application\SupportedTypes" /v "$type" >/dev/null 2>&1 ||
    { echo "Open with does not offer the program for $type"; exit 1; }
done
! wine reg query 'HKLM\Software\Classes\.csv' 2>/dev/null | grep -qi travenor ||
  { echo "the installer took .csv over"; exit 1; }
# The user's remembered fields outlive a silent uninstall.
wine reg add 'HKCU\Software\Travenor\travenor' /v marker /t REG_SZ /d kept /f >/dev/null 2>&1
version=$(wine "$installed/travenor-cli.exe" --version | tr -d '\r')
[ "$version" = "travenor-cli $(sed -n 's/^project(travenor VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)" ] \
  || { echo "installed travenor-cli.exe --version said: $version"; exit 1; }
# Each Start-menu entry starts its program from the installed folder, as a
# click on it would.
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Travenor"
for entry in "Travenor:travenor.exe" "Travenor demo:travenor-demo.exe"; do
  name=${entry%%:*} program=${entry#*:}
  [ -e "$menu/$name.lnk" ] || { echo "no Start-menu entry $name"; exit 1; }
  if [ "$program" = travenor.exe ]; then
    # The real program scans for the instrument: the simulator on COM3,
    # reached through the tests' serial stand-ins, put beside it for now.
    forward_setupapi "$installed"
    start_sim --records 30 --seed 11
    WINEDLLOVERRIDES="setupapi=n;$WINEDLLOVERRIDES" LD_PRELOAD=$work/pty-serial-shim.so \
      wine start /unix "$menu/$name.lnk" >/dev/null 2>&1 &
  else
    wine start /unix "$menu/$name.lnk" >/dev/null 2>&1 &
  fi
  started=""
  for _ in $(seq 60); do
    if pgrep -f "Program Files.Travenor.$program" >/dev/null &&
      xwininfo -root -tree 2>/dev/null | grep '"Travenor ' >/dev/null; then
      started=yes; break
    fi
    sleep 0.5
  done
  [ -n "$started" ] || { echo "the Start-menu entry $name did not start $program"; exit 1; }
  # What each entry starts reads its records, as the demo above did: the
  # real program once its scan has found the simulator on COM3.
  [ "$program" = travenor.exe ] && for _ in $(seq 60); do heard_from_program && break; sleep 0.5; done
  sleep 4
  window=$(xdotool search --name '^Travenor ' | head -n 1)
  shot=$work/menu-${program%.exe}
  import -window "$window" "$shot-linked.png"
  xdotool mousemove --window "$window" 791 207 click 1
  sleep 8
  import -window "$window" "$shot-read.png"
  lines=$(table_lines "$shot-read.png")
  [ "$(table_lines "$shot-linked.png")" -le 3 ] && [ "$lines" -ge 15 ] ||
    { echo "$program started from the Start menu did not fill its table ($shot-read.png)"; exit 1; }
  echo "the Start-menu entry $name starts $program, which reads $lines lines into its table"
  wineserver -k || true
  stop_sim
  rm -f "$installed/setupapi.dll" "$installed/wsetupapi.dll"
done
wine "$installed/Uninstall.exe" /S
for _ in $(seq 40); do [ -e "$installed/travenor-cli.exe" ] || break; sleep 0.5; done
[ ! -e "$installed/travenor-cli.exe" ] || { echo "the uninstaller left the programs"; exit 1; }
for key in "$uninstall" 'HKLM\Software\The Travenor developers' "$app_paths\travenor.exe" \
  "$app_paths\travenor-cli.exe" "$application"; do
  ! wine reg query "$key" >/dev/null 2>&1 || { echo "the uninstaller left $key"; exit 1; }
done
wine reg query 'HKCU\Software\Travenor\travenor' /v marker >/dev/null 2>&1 ||
  { echo "a silent uninstall removed the user's settings"; exit 1; }
wineserver -k || true
echo "installer: installed, ran ($version), uninstalled"
echo "Windows: $ran passed, 0 failed"
