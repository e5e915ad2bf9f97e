#!/usr/bin/env bash
# Runs the listing benchmarks on generated testbeds (under umockdev-wrapper), then the start-up comparison.
# Usage: bench/run.sh [benchmark arguments...]   e.g. --devices=1000 --benchmark_repetitions=5
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${CLASSDEVS_BUILD:-$root/build/linux}
command -v umockdev-wrapper >/dev/null || { echo "run.sh: umockdev-wrapper is missing (scripts/install-deps)" >&2; exit 1; }
cmake --build "$build" --target bench classdevs minimal_qt -j2 >/dev/null
umockdev-wrapper "$build/bench/classdevs_bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true "$@"
echo
"$root/bench/startup.sh" "$build/classdevs" "$build/tests/window/minimal_qt"
