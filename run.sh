#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tunabel developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing (Debian 12, apt-get), builds and starts Tunabel.
# A folder given as argument is opened and scanned at once.
set -euo pipefail
# A relative folder argument is read from where run.sh was started.
start=$PWD
cd "$(dirname "$0")"
repo=$PWD

./scripts/setup.sh --gui
cmake --preset dev >/dev/null
cmake --build --preset dev -j"$(nproc)" --target tunabel

# Without a display the program says so in one line and exits.
cd "$start"
exec "$repo/build/dev/main/tunabel" "$@"
