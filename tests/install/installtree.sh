#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tunabel developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a temporary prefix and checks what a desktop looks
# for there. Arguments: cmake, the build folder, the application id.
set -euo pipefail
cmake=$1 build=$2 id=$3
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

"$cmake" --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "ÉCHEC : $*" >&2; exit 1; }
for file in bin/tunabel bin/tunabel-cli; do
    [[ -x $prefix/$file ]] || fail "$file absent ou non exécutable"
done
desktop=$prefix/share/applications/$id.desktop
icon=$prefix/share/icons/hicolor/scalable/apps/$id.svg
metainfo=$prefix/share/metainfo/$id.metainfo.xml
man=$prefix/share/man/man1/tunabel-cli.1
copyright=$prefix/share/doc/tunabel/copyright
for file in "$desktop" "$icon" "$metainfo" "$man" "$copyright"; do
    [[ -s $file ]] || fail "${file#"$prefix"/} absent"
done

# The entry starts the installed program on the folder it is given, under
# the icon installed beside it.
grep -qx 'Exec=tunabel %f' "$desktop" || fail "Exec du fichier .desktop"
grep -qx "Icon=$id" "$desktop" || fail "Icon du fichier .desktop"
grep -q 'MimeType=.*inode/directory;' "$desktop" || fail "le .desktop n'ouvre pas de dossier"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "launchable du metainfo"
grep -q 'image/svg' <<<"$(file --brief --mime-type "$icon")" || fail "l'icône n'est pas un SVG"

# The installed command runs, and its manual page names every command and
# option that its help lists.
# The French help: the page is written in French.
help=$(LANGUAGE= LC_ALL=C.UTF-8 "$prefix/bin/tunabel-cli" --help)
manual=$(MANWIDTH=200 man --warnings=w -l "$man" 2>&1 >/dev/null) && [[ -z $manual ]] || fail "man : $manual"
text=$(MANWIDTH=200 man -l "$man" 2>/dev/null)
words=$(grep -oE '(^|[ ,])--?[a-zA-Z][a-zA-Z0-9-]*' <<<"$help" | tr -d ' ,' | sort -u)
words+=$'\n'$(sed -n '/^Commandes/,/^$/p' <<<"$help" | grep -oE '^  [a-z]+ ' | tr -d ' ')
for word in $words; do
    grep -qF -- "$word" <<<"$text" || fail "la page de manuel ne parle pas de « $word »"
done
echo "installation complète dans $prefix"
