#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine, builds, and runs the whole
# test suite through ctest, then again under sanitizers, then fuzzes the tag
# scan for a minute.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/setup.sh
jobs=$(nproc)

cmake --preset dev
cmake --build --preset dev -j"$jobs"
ctest --preset dev -j"$jobs"

# The same suite again under address and undefined-behaviour sanitizers.
cmake --preset asan
cmake --build --preset asan -j"$jobs"
ctest --preset asan -j"$jobs"

# The tag scan under libFuzzer for a minute; any finding fails.
TUNABEL_FUZZ_BUILD="$PWD/build/fuzz" ./fuzz/run.sh 60
