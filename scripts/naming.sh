#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tunabel developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks every source of the project, and the project's headers they include,
# against the naming rule of .clang-tidy (README.md, "Names in the code"):
# the sources of the dev build (run after it: the forms' generated headers
# must exist), and the fuzzers' from the fuzz build when there is one. Any
# departure fails.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

# run-clang-tidy picks the files of the compilation database by a regular
# expression on their path: not those the build generates.
run-clang-tidy -p build/dev -j "$jobs" -quiet '^(?!.*/build/)' >build/dev/naming.log 2>&1 \
    || { grep -v '^clang-tidy\|warnings generated\|^Suppressed\|^Use -header-filter' build/dev/naming.log; exit 1; }
if [[ -f build/fuzz/compile_commands.json ]]; then
    run-clang-tidy -p build/fuzz -j "$jobs" -quiet '/fuzz/[^/]+\.cpp$' >build/fuzz/naming.log 2>&1 \
        || { grep -v '^clang-tidy\|warnings generated\|^Suppressed\|^Use -header-filter' build/fuzz/naming.log; exit 1; }
fi
echo "Noms : conformes à .clang-tidy."
