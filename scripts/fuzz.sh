#!/usr/bin/env bash
# Builds the libFuzzer targets (the "fuzz" preset, clang), writes their seed
# corpora from the demo scenes and runs each target for a bounded time.
# Fails when a target finds anything: a crash, a sanitizer report, a leak, a
# task that does not end or does not raise its interrupts. The input that
# found it is kept in build-fuzz/findings; turn it into a regression test in
# tests/unit.
#
# Usage: scripts/fuzz.sh [SECONDS]   (each target; default 90)
set -uo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-90}
build=build-fuzz

cmake --preset fuzz >/dev/null && cmake --build --preset fuzz || exit 1

"$build/kova-fuzz-seeds" "$build/seeds/engine" "$build/seeds/settings" "$build/seeds/scene" || exit 1
cp tests/captures/*.kscene "$build/seeds/scene/" 2>/dev/null || true
mkdir -p "$build/findings"

failed=0
for target in engine settings scene; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  echo "=== fuzzing $target for ${seconds}s"
  # Standard output carries the plugin's load traces, not findings.
  # New coverage goes into the corpus, which later runs start from; the
  # seeds are read only. An input that runs longer than the timeout (a few
  # tasks of a game take well under a second, even under the sanitizers) or
  # holds more memory than the limit (the texture cache's budget while
  # fuzzing is 64 MiB) is a finding: the engine must end every task promptly
  # and keep its memory bounded.
  if ! "$build/kova-fuzz-$target" "$corpus" "$build/seeds/$target" \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1536 -max_len=200000 \
      -print_final_stats=1 -artifact_prefix="$build/findings/$target-" \
      >/dev/null 2>"$build/fuzz-$target.log"; then
    failed=1
    echo "=== FINDING in $target (log: $build/fuzz-$target.log)"
    grep -E -A30 "^==[0-9]+==ERROR|runtime error|^(SUMMARY|artifact_prefix)|Test unit written" \
      "$build/fuzz-$target.log" | head -80
  fi
  grep -E "^stat::(number_of_executed_units|average_exec_per_sec|new_units_added|peak_rss_mb)" \
    "$build/fuzz-$target.log"
done
exit $failed
