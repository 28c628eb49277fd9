#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tunabel developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets everything up on a fresh Debian 12 machine, builds, and runs the whole
# test suite through ctest, then again under sanitizers, then fuzzes the tag
# scan and the journal's reader for a minute each, then checks every name
# against the rule of .clang-tidy.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/setup.sh
# Every file says its licence and copyright (REUSE).
reuse lint --quiet || reuse lint
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}

cmake --workflow --preset dev
# The same suite again under address and undefined-behaviour sanitizers.
cmake --workflow --preset asan
# The tag scan and the journal's reader under libFuzzer, a minute each; any
# finding fails.
./fuzz/run.sh 60
# Every name against the rule README.md states (clang-tidy, over the dev and
# the fuzz builds' sources).
./scripts/naming.sh
