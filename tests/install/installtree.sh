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
manuals=$prefix/share/man/man1
copyright=$prefix/share/doc/tunabel/copyright
bash_completion=$prefix/share/bash-completion/completions/tunabel-cli
zsh_completion=$prefix/share/zsh/vendor-completions/_tunabel-cli
for file in "$desktop" "$icon" "$metainfo" "$manuals/tunabel.1" "$manuals/tunabel-cli.1" "$copyright" \
    "$bash_completion" "$zsh_completion"; do
    [[ -s $file ]] || fail "${file#"$prefix"/} absent"
done

# The entry starts the installed program on the folder it is given, under
# the icon installed beside it.
grep -qx 'Exec=tunabel %f' "$desktop" || fail "Exec du fichier .desktop"
grep -qx "Icon=$id" "$desktop" || fail "Icon du fichier .desktop"
grep -q 'MimeType=.*inode/directory;' "$desktop" || fail "le .desktop n'ouvre pas de dossier"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "launchable du metainfo"
grep -q 'image/svg' <<<"$(file --brief --mime-type "$icon")" || fail "l'icône n'est pas un SVG"

# bash-completion finds the completion under the prefix, as it finds it
# under /usr/local or /usr.
loader=/usr/share/bash-completion/bash_completion
[[ -f $loader ]] || fail "bash-completion n'est pas installé (scripts/setup.sh l'installe)"
found=$(XDG_DATA_DIRS=$prefix/share bash -c 'source "$1" && __load_completion tunabel-cli && complete -p tunabel-cli' \
    _ "$loader") || fail "bash-completion ne trouve pas la complétion de tunabel-cli"
[[ $found == *"-F _tunabel_cli tunabel-cli" ]] || fail "complétion chargée : $found"

# Both programs answer --help and --version on the terminal, with no display
# to open a window on: in French, or in English when that is the user's
# language.
nodisplay=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
french=(LANGUAGE= LC_ALL=C.UTF-8) english=(LANGUAGE= LC_ALL= LC_MESSAGES= LANG=en_US.UTF-8)
version=$("$prefix/bin/tunabel-cli" --version)
out=$("${nodisplay[@]}" "$prefix/bin/tunabel" --version) || fail "tunabel --version sans affichage"
[[ $out == "tunabel ${version#tunabel-cli }" ]] || fail "tunabel --version : $out"
# Nor does it open one: a display that does not answer changes nothing.
out=$(env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:9999 "$prefix/bin/tunabel" --version) \
    || fail "tunabel --version avec un affichage qui ne répond pas"
for option in --help -h; do
    out=$("${nodisplay[@]}" "${french[@]}" "$prefix/bin/tunabel" "$option") || fail "tunabel $option sans affichage"
    [[ $out == "Utilisation : tunabel "* ]] || fail "tunabel $option en français : $out"
    out=$("${nodisplay[@]}" "${english[@]}" "$prefix/bin/tunabel" "$option") || fail "tunabel $option sans affichage"
    [[ $out == "Usage: tunabel "* ]] || fail "tunabel $option en anglais : $out"
done

# Each manual page renders without a warning and names every command and
# option that its program's help lists. The French help: the pages are
# written in French.
for program in tunabel tunabel-cli; do
    man=$manuals/$program.1
    help=$("${nodisplay[@]}" "${french[@]}" "$prefix/bin/$program" --help)
    manual=$(MANWIDTH=200 man --warnings=w -l "$man" 2>&1 >/dev/null) && [[ -z $manual ]] \
        || fail "man $program : $manual"
    text=$(MANWIDTH=200 man -l "$man" 2>/dev/null)
    grep -q "^NOM" <<<"$text" || fail "la page de $program n'est pas en français"
    words=$(grep -oE '(^|[ ,])--?[a-zA-Z][a-zA-Z0-9-]*' <<<"$help" | tr -d ' ,' | sort -u)
    # The window's help lists no commands.
    words+=$'\n'$(sed -n '/^Commandes/,/^$/p' <<<"$help" | { grep -oE '^  [a-z]+ ' || true; } | tr -d ' ')
    for word in $words; do
        grep -qF -- "$word" <<<"$text" || fail "la page de manuel de $program ne parle pas de « $word »"
    done
done
echo "installation complète dans $prefix"
