#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tunabel developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the tag-scan fuzzer (the fuzz preset: clang, libFuzzer, address +
# undefined-behaviour sanitizers) and runs it for a bounded time over a fresh
# seed corpus. Any finding (crash, out-of-bounds read, undefined behaviour,
# broken property) makes it fail, leaving the input as crash-* in the build
# folder.
#   fuzz/run.sh [seconds]     default 60
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
seconds=${1:-60}

cd "$here/.."
cmake --workflow --preset fuzz >/dev/null
build=$PWD/build/fuzz/fuzz

rm -rf "$build/seeds" "$build/corpus"
mkdir -p "$build/corpus"
"$here/make_corpus.sh" "$build/seeds"

cd "$build"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ./tagscan_fuzz -max_total_time="$seconds" -max_len=4096 -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$build/" corpus seeds
