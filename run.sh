#!/usr/bin/env bash
# Installs what is missing (Debian 12, apt-get), builds and starts Tunabel.
# An argument is ignored: the program has no command line.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/setup.sh --gui
cmake --preset dev >/dev/null
cmake --build --preset dev -j"$(nproc)" --target tunabel

# Without a display the program says so in one line and exits.
exec ./build/dev/main/tunabel
