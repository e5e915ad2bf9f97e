#!/usr/bin/env bash
# Runs the listing benchmarks on generated USB trees, in two modes: as umockdev testbeds (under
# umockdev-wrapper, whose preload sits in every file call), and, as root, as plain files bound over /sys
# in a private mount namespace (--plain-sysfs). For each: wall time of every step, then the instructions
# of every step counted by callgrind; then the start-up comparison. Prints each table with the ratios to
# its yardstick and the growth from 1,000 to 10,000 devices.
# Usage: bench/run.sh [benchmark arguments...]   e.g. --devices=1000 --benchmark_filter=click
# (--devices= also sets the sizes whose instructions are counted: 1,000 and 10,000 unless given)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${CLASSDEVS_BUILD:-$root/build/linux}
for tool in umockdev-wrapper valgrind; do
  command -v "$tool" >/dev/null || { echo "run.sh: $tool is missing (scripts/install-deps)" >&2; exit 1; }
done
cmake --build "$build" --target bench classdevs plain_qt_form minimal_qt -j2 >/dev/null
bench=$build/bench/classdevs_bench

counted=1000,10000
for argument in "$@"; do
  [[ "$argument" == --devices=* ]] && counted=${argument#--devices=}
done

dumps=$(mktemp -d)
trap 'rm -rf "$dumps"' EXIT

# The instruction table of one mode: RUNNER... runs the bench under callgrind.
instructions() {
  rm -f "$dumps"/cg.*
  "$@" valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$dumps/cg.%p" \
    "$bench" --devices="$counted" --instructions $mode >"$dumps/log" 2>&1 ||
    { cat "$dumps/log" >&2; echo "run.sh: the instruction count failed" >&2; exit 1; }
  # Each dump names its step and size ("desc: Trigger: Client Request: click 1000") and its count.
  awk '
    /^desc: Trigger: Client Request: / { step = $5; size = $6; entries[step, size] = $7 }
    /^summary: / && step != "" {
      count[step, size] = $2
      if (!(size in seen)) { seen[size] = 1; sizes[++m] = size + 0 }
      step = ""
    }
    END {
      for (i = 2; i <= m; i++)
        for (j = i; j > 1 && sizes[j - 1] > sizes[j]; j--) { t = sizes[j]; sizes[j] = sizes[j - 1]; sizes[j - 1] = t }
      # Each step against its yardstick: the listing against the lean floor, ListBox1 against the bare
      # QListView, and the click against both, as any lister that shows its lines in Qt pays for both.
      n = split("lean_floor setupapi click qlistview items_add", steps, " ")
      yard["setupapi"] = "lean_floor"; yard["click"] = "lean_floor"; yard["items_add"] = "qlistview"
      printf "| step | usb_devices | instructions | per usb_device | ratio |\n|---|---:|---:|---:|---:|\n"
      for (i = 1; i <= n; i++)
        for (k = 1; k <= m; k++) {
          size = sizes[k]
          if (!((steps[i], size) in count)) continue
          c = count[steps[i], size]
          ratio = ""
          if ((steps[i] in yard) && count[yard[steps[i]], size] > 0)
            ratio = sprintf("%.2fx %s", c / count[yard[steps[i]], size], yard[steps[i]])
          both = count["lean_floor", size] + count["qlistview", size]
          if (steps[i] == "click" && count["qlistview", size] > 0)
            ratio = ratio sprintf(", %.2fx lean_floor + qlistview", c / both)
          printf "| %s | %d | %.2f M | %.0f | %s |\n", steps[i], size, c / 1e6, c / size, ratio
        }
      # The other classes (plain trees only), per entry of theirs scanned, against the setup API per
      # member of the USB class.
      k = split("net diskdrive volume", others, " ")
      header = 0
      for (i = 1; i <= k; i++)
        for (j = 1; j <= m; j++) {
          size = sizes[j]
          if (!((others[i], size) in count) || entries[others[i], size] == 0) continue
          if (!header) {
            printf "\n| step | usb_devices | entries scanned | instructions | per entry | ratio |\n|---|---:|---:|---:|---:|---:|\n"
            header = 1
          }
          per = count[others[i], size] / entries[others[i], size]
          ratio = ""
          if (("setupapi", size) in count)
            ratio = sprintf("%.2fx setupapi per member", per / (count["setupapi", size] / (size + int((size + 4999) / 5000))))
          printf "| %s | %d | %d | %.2f M | %.0f | %s |\n", others[i], size, entries[others[i], size], count[others[i], size] / 1e6, per, ratio
        }
      if (("lean_floor", 1000) in count && ("lean_floor", 10000) in count) {
        printf "\n| step | growth 1,000 -> 10,000 devices |\n|---|---:|\n"
        for (i = 1; i <= n; i++)
          if ((steps[i], 1000) in count && (steps[i], 10000) in count)
            printf "| %s | %.2fx |\n", steps[i], count[steps[i], 10000] / count[steps[i], 1000]
      }
    }' $(ls "$dumps"/cg.*.[0-9]* | sort -t. -k3 -n)
}

mode=
echo "## Wall time, umockdev testbeds"
umockdev-wrapper "$bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true "$@"
echo
echo "## Instructions, umockdev testbeds (callgrind; each step once after one run that warms it up)"
instructions umockdev-wrapper

if [[ $(id -u) -eq 0 ]]; then
  mode=--plain-sysfs
  echo
  echo "## Wall time, plain sysfs trees"
  "$bench" --plain-sysfs --benchmark_repetitions=3 --benchmark_report_aggregates_only=true "$@"
  echo
  echo "## Instructions, plain sysfs trees (callgrind; each step once after one run that warms it up)"
  instructions env
else
  echo
  echo "(plain sysfs trees: not measured, they need root for the mount namespace)"
fi

echo
echo "## Start-up"
"$root/bench/startup.sh" "$build/classdevs" "$build/bench/plain_qt_form" "$build/tests/desktop/minimal_qt"
