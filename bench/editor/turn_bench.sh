#!/bin/bash
# The turn bench in a real window under Xvfb, on four pinned cores (BENCH_CPUS to choose others):
#   bench/editor/turn_bench.sh <build folder>
set -euo pipefail
build=$1
cmake --build "$build" --target turn_bench quorbel quorbel_data quorbel_showdata >/dev/null
xvfb-run -a -s "-screen 0 1280x1024x24" taskset -c "${BENCH_CPUS:-0-3}" "$build/bench/editor/turn_bench"
