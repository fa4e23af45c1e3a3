#!/usr/bin/env bash
# Builds every fuzz target with clang's libFuzzer and runs each for SECONDS, seeded from
# fuzz/corpus/TARGET (the committed seeds; see make-corpus.sh) plus what earlier runs found
# in build-fuzz/corpus/TARGET. Prints executions, coverage and findings per target; crash
# inputs are kept in build-fuzz/findings/TARGET/. Exits 1 when any target found something.
#   fuzz/run-all.sh SECONDS [TARGET ...]
set -uo pipefail
cd "$(dirname "$0")/.."
seconds=${1:?usage: fuzz/run-all.sh SECONDS [TARGET ...]}
shift
jobs=$(nproc 2>/dev/null || echo 2)

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DFL_FUZZ=ON -DFL_BUILD_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || exit 2
cmake --build build-fuzz -j "$jobs" >/dev/null || { cmake --build build-fuzz -j 1 | tail -30; exit 2; }

if [ $# -gt 0 ]; then
  targets=("$@")
else
  mapfile -t targets < <(find build-fuzz/fuzz -maxdepth 1 -type f -executable ! -name 'fl_*' -printf '%f\n' | sort)
fi

export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
found_any=0
printf '%-32s %12s %10s %8s %s\n' target executions exec/s cov findings
for t in "${targets[@]}"; do
  work=build-fuzz/corpus/$t findings=build-fuzz/findings/$t log=build-fuzz/logs/$t.log
  mkdir -p "$work" "$findings" build-fuzz/logs
  seeds=()
  [ -d "fuzz/corpus/$t" ] && seeds=("fuzz/corpus/$t")
  "build-fuzz/fuzz/$t" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=3072 \
    -artifact_prefix="$findings/" "$work" "${seeds[@]}" >"$log" 2>&1
  execs=$(grep -m1 'stat::number_of_executed_units' "$log" | awk '{print $2}')
  rate=$(grep -m1 'stat::average_exec_per_sec' "$log" | awk '{print $2}')
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | awk '{print $2}')
  count=$(find "$findings" -type f | wc -l)
  [ "$count" -gt 0 ] && found_any=1
  printf '%-32s %12s %10s %8s %s\n' "$t" "${execs:-?}" "${rate:-?}" "${cov:-?}" "$count"
done
exit $found_any
