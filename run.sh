#!/usr/bin/env bash
# Installs what is missing (Debian 12, apt-get), builds and starts Tunabel.
# An argument is ignored: the program has no command line.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/setup.sh --gui
cmake --preset dev >/dev/null
cmake --build --preset dev -j"$(nproc)" --target tunabel

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "run.sh : aucun affichage graphique (ni DISPLAY ni WAYLAND_DISPLAY) ; lancez Tunabel depuis une session de bureau." >&2
    exit 1
fi
exec ./build/dev/main/tunabel
