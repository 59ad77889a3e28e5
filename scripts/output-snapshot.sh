#!/usr/bin/env bash
# Writes what the programs of one build put out for a fixed set of downloads,
# conversions and reports into a folder, so that two builds (before and after
# a change that must not change any output) can be compared with diff -r:
#
#   scripts/output-snapshot.sh build /tmp/before   # on the old commit
#   scripts/output-snapshot.sh build /tmp/after    # on the new one
#   diff -r /tmp/before /tmp/after
#
# Tables, CSV and JSON are kept as bytes, the PDF reports as their text
# (pdftotext -layout, runs of blanks as one) under a fixed SOURCE_DATE_EPOCH, stderr and exit codes
# beside them. Needs travenor-sim, so Linux only.
set -euo pipefail
build=$(cd "$1" && pwd)
out=$2
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
sims=()
trap 'kill "${sims[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT
export SOURCE_DATE_EPOCH=1765000000 LC_ALL=C.UTF-8 TZ=UTC QT_QPA_PLATFORM=offscreen
cli=$build/travenor-cli

# run NAME ARGS...: stdout to NAME, stderr and the exit code to NAME.err
run() {
  local name=$1; shift
  set +e
  "$cli" "$@" >"$out/$name" 2>"$out/$name.err"
  echo "exit $?" >>"$out/$name.err"
  set -e
  # Paths of this run's scratch folder are not part of the output.
  sed -i "s#$work#WORK#g" "$out/$name.err"
}

pdf_text() {
  if [[ -f $1 ]]; then pdftotext -layout "$1" - | sed -E "s#$work#WORK#g; s/ +/ /g" >"$2"; else echo "no PDF" >"$2"; fi
}

start_sim() {
  local link=$work/$1; shift
  "$build/travenor-sim" --link "$link" --no-line-delay "$@" >/dev/null &
  sims+=($!)
  for _ in $(seq 100); do [[ -e $link ]] && return; sleep 0.1; done
  echo "travenor-sim did not start" >&2; exit 1
}

start_sim sim1 --records 120 --seed 1
start_sim sim5 --records 150 --seed 5
start_sim short --records 40 --seed 5 --silent-after-record 17

for fmt in table csv json; do
  run "download-120.$fmt" download -d "$work/sim1" -f "$fmt" -q
  run "download-150.$fmt" download -d "$work/sim5" -f "$fmt" -q
done
run download-short.table download -d "$work/short" -q
cp "$out/download-150.table" "$work/saved.txt"
cp "$out/download-150.csv" "$work/saved.csv"
cp "$out/download-150.json" "$work/saved.json"

for src in saved.txt saved.csv saved.json; do
  for fmt in table csv json; do run "convert-$src.$fmt" convert "$work/$src" -f "$fmt"; done
done

# Hand-edited exports: spellings a script writes, rows that are refused.
python3 - "$work" <<'EOF'
import sys, csv, json
w = sys.argv[1]
rows = list(csv.DictReader(open(f"{w}/saved.csv", newline="")))
with open(f"{w}/edited.csv", "w", newline="") as f:
    out = csv.DictWriter(f, fieldnames=list(rows[0].keys())[::-1] + ["extra"])
    out.writeheader()
    for i, r in enumerate(rows[:30]):
        r = dict(r, extra="x")
        if i == 3: r["primary_A"] = r["primary_A"] + "0001"
        if i == 4 and r["set_primary_A"]: r["set_primary_A"] = r["set_primary_A"] + ".0"
        if i == 5: r["number"] = "4001"
        out.writerow(r)
data = json.load(open(f"{w}/saved.json"))
text = json.dumps(data[:20], indent=1)
open(f"{w}/cut.json", "w").write(text[: text.rfind("}", 0, len(text) - 10) + 1])
open(f"{w}/dup.json", "w").write('[{"number": 1, "number": 2}]\n')
EOF
for src in edited.csv cut.json dup.json; do run "convert-$src.csv" convert "$work/$src" -f csv; done

cat >"$work/job.json" <<'EOF'
{"customer": "Northfield", "site": "Substation 7", "tester": "A. Engineer",
 "remarks": "Three CTs of a day.",
 "cts": [
  {"id": "First", "records": "1-40", "class": "0.5", "rated_primary_A": 600,
   "serial_R": "A1", "serial_S": "A2", "serial_T": "A3", "manufacturer": "Acme"},
  {"id": "Second", "records": "41-100", "class": "0.2S"},
  {"id": "Third", "records": "101-150", "class": "0.3", "rating_factor": 150, "rated_primary_A": 400}
 ]}
EOF

for cls in 0.5 0.2S 3 0.3; do
  for fmt in csv json; do run "report-$cls.$fmt" report "$work/saved.csv" --class "$cls" -f "$fmt"; done
  run "report-$cls.pdf.out" report "$work/saved.csv" --class "$cls" -o "$work/r.pdf"
  pdf_text "$work/r.pdf" "$out/report-$cls.pdf.txt"; rm -f "$work/r.pdf"
done
run report-table-600.csv report "$work/saved.txt" --class 0.5 --rated-primary 600 -f csv
run report-table.csv report "$work/saved.txt" --class 0.5 -f csv
for fmt in csv json; do run "report-job.$fmt" report "$work/saved.csv" --job "$work/job.json" -f "$fmt"; done
run report-job.pdf.out report "$work/saved.csv" --job "$work/job.json" -o "$work/j.pdf"
pdf_text "$work/j.pdf" "$out/report-job.pdf.txt"
run report-live.pdf.out report --class 0.5 -d "$work/sim1" -o "$work/l.pdf"
pdf_text "$work/l.pdf" "$out/report-live.pdf.txt"

# The live readings' form: the simulator's readings wander, so every number
# stands as N without its sign and the phase measured as C.
for fmt in table csv json; do
  run "live.$fmt" live -d "$work/sim1" --count 3 -f "$fmt"
  sed -i -E 's/[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:.+-]+Z?/TIME/; s/[0-9]+/N/g; s/^TIME,[RST],/TIME,C,/; s/"channel": "[RST]"/"channel": "C"/; s/Nst R [^|]*\|/Nst R S T |/; s/[+-]N/N/g' "$out/live.$fmt"
done
echo "outputs of $build in $out: $(ls "$out" | wc -l) files"
