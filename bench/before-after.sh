#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tunabel developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures two builds of tunabel-bench in turns, on the same fixtures and the
# same machine, and prints the medians of both: before and after a change.
#   bench/before-after.sh BEFORE_BENCH AFTER_BENCH [ROUNDS] [benchmark arguments…]
# ROUNDS (default 2) alternates before, after, before, after… so that a
# machine getting busier or quieter weighs on both alike. The JSON reports
# stay in $TUNABEL_BENCH_OUT (default ./before-after).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
before=$1
after=$2
rounds=${3:-2}
shift $(($# < 3 ? $# : 3))
out=${TUNABEL_BENCH_OUT:-before-after}
mkdir -p "$out"
for ((round = 1; round <= rounds; round++)); do
    for side in before after; do
        bench=$before
        [[ $side == after ]] && bench=$after
        echo "round $round: $side ($bench)" >&2
        "$bench" --benchmark_out="$out/$side-$round.json" --benchmark_out_format=json "$@" >/dev/null
    done
done
"$here/summarize.py" --label before "$out"/before-*.json --label after "$out"/after-*.json
