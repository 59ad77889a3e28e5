#!/usr/bin/env bash
# The one-way rule between the layers: a file may include its own layer and
# the layers below it, never one above. The libraries already keep Qt Widgets
# out of the core; this catches a header-only include across the layers,
# which a build alone would let through.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}

declare -A allowed=(
  [src/model]="model"
  [src/text]="model text"
  [src/platform]="platform"
  [src/link]="model text platform link"
  [src/verdicts]="model text verdicts"
  [src/formats]="model text verdicts formats"
  [src/session]="model text platform link session"
  [src/report]="model text verdicts formats report"
  [src/shell]="model text platform link verdicts formats session report shell"
  [src/cli]="model text platform link verdicts formats session report cli"
  [sim]="model text platform link verdicts formats session shell sim"
)

status=0
for folder in "${!allowed[@]}"; do
  while IFS= read -r hit; do
    file=${hit%%:*}
    layer=$(sed -E 's/.*#include "([a-z]+)\/.*/\1/' <<<"$hit")
    if [[ " ${allowed[$folder]} " != *" $layer "* ]]; then
      echo "layer rule broken: ${file#"$root"/} includes $layer/" >&2
      status=1
    fi
  done < <(grep -rHE '^#include "[a-z]+/' "$root/$folder" || true)
done
# The verdicts are values in and values out: no Qt at all. The core layers
# show nothing: no Qt Widgets or printing header.
while IFS= read -r hit; do
  echo "layer rule broken: ${hit#"$root"/} (the verdicts use no Qt)" >&2
  status=1
done < <(grep -rHE '^#include <Q' "$root/src/verdicts" || true)
for folder in model text link verdicts formats session; do
  while IFS= read -r hit; do
    echo "layer rule broken: ${hit#"$root"/} (a window header below the window)" >&2
    status=1
  done < <(grep -rHE '^#include <(QtWidgets|QtPrintSupport|QWidget|QDialog|QMessageBox|QFileDialog|QApplication|QPrint|QAbstract[A-Za-z]*View|QLabel|QPushButton|QTable)' \
    "$root/src/$folder" || true)
done
# The shell's decisions are built without the window: they include no window file.
for file in Command Core PortNotices ProgramTimers StatusRefresh Ticks Views RecordTable RecordFiles Printing RecordViews; do
  for f in "$root"/src/shell/$file.*; do
    if grep -HE '^#include "shell/' "$f" | grep -vE 'shell/(Command|Core|PortNotices|ProgramTimers|StatusRefresh|Ticks|Views|RecordTable|RecordFiles|Printing|RecordViews)\.h'; then
      echo "layer rule broken: ${f#"$root"/} includes a window file" >&2
      status=1
    fi
  done
done
[[ $status -eq 0 ]] && echo "every include keeps to the layers"
exit $status
