#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tunabel developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzzers of the tag scan and of the journal's reader (the fuzz
# preset: clang, libFuzzer, address + undefined-behaviour sanitizers) and runs
# each for a bounded time over a fresh seed corpus. Any finding (crash,
# out-of-bounds read, undefined behaviour, broken property, a hang, an
# allocation past the limits) makes it fail, leaving the input as crash-*,
# timeout-* or oom-* in the build folder.
#   fuzz/run.sh [seconds]     default 60, for each fuzzer
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
seconds=${1:-60}

cd "$here/.."
cmake --workflow --preset fuzz >/dev/null
build=$PWD/build/fuzz/fuzz

rm -rf "$build/seeds" "$build/corpus" "$build/journal-seeds" "$build/journal-corpus"
mkdir -p "$build/corpus" "$build/journal-corpus"
"$here/make_corpus.sh" "$build/seeds"
"$here/make_journal_corpus.sh" "$build/journal-seeds"

cd "$build"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
./tagscan_fuzz -max_total_time="$seconds" -max_len=4096 -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$build/" corpus seeds
# Journals up to 64 KiB (many lines, and lines longer than any record); the
# reading holds a window of the file, so 256 MB of memory is plenty.
./journal_fuzz -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=512 -malloc_limit_mb=256 \
    -print_final_stats=1 -artifact_prefix="$build/journal-" journal-corpus journal-seeds
