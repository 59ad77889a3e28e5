#!/usr/bin/env bash
# The layer check must fail on a broken rule: each planted include, in a copy
# of the tree, is caught and named.
set -euo pipefail
root=$1
check=$root/scripts/check-layers.sh
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
plants=(
  'src/verdicts/Job.cpp|#include <QDialog>'
  'src/verdicts/CtVerdicts.cpp|#include "link/SerialLink.h"'
  'src/formats/Rows.cpp|#include "shell/RecordFiles.h"'
  'src/session/Download.cpp|#include <QMessageBox>'
  'src/model/RecordStore.cpp|#include "text/NumberText.h"'
)
for plant in "${plants[@]}"; do
  file=${plant%%|*} line=${plant#*|}
  rm -rf "$copy"/*; cp -r "$root/src" "$root/sim" "$copy/"
  echo "$line" >>"$copy/$file"
  if out=$(bash "$check" "$copy" 2>&1); then
    echo "not caught: $line in $file"; exit 1
  fi
  grep -q "$file" <<<"$out" || { echo "caught without naming $file: $out"; exit 1; }
done
bash "$check" "$root" >/dev/null
echo "every planted include was caught"
