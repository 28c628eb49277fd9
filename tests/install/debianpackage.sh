#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tunabel developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from the build folder, unpacks it into a
# temporary folder and runs the unpacked command. Arguments: cpack, the build
# folder, the version, the source folder.
set -euo pipefail
cpack=$1 build=$2 version=$3 source=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "ÉCHEC : $*" >&2; exit 1; }
(cd "$work" && "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log") \
    || { cat "$work/cpack.log" >&2; fail "cpack"; }
debs=("$work"/out/tunabel_"$version"_*.deb)
[[ -f ${debs[0]} ]] || fail "pas de tunabel_${version}_*.deb"
deb=${debs[0]}

# Dependencies read from the binaries, the plug-ins and Qt's translations
# named by hand.
depends=$(dpkg-deb --field "$deb" Depends)
for library in libqt6widgets6 libqt6core6 libc6 libqt6svg6 qt6-qpa-plugins qt6-translations-l10n; do
    grep -q "$library" <<<"$depends" || fail "Depends sans $library : $depends"
done
[[ $(dpkg-deb --field "$deb" Maintainer) == "Mainteneurs de Tunabel <tunabel@example.org>" ]] || fail "Maintainer"
# Not a pipe: grep -q stops reading at its match, and under pipefail the
# writer's SIGPIPE would fail the test now and then.
grep -q 'kar' <<<"$(dpkg-deb --field "$deb" Description)" || fail "Description"

dpkg-deb -x "$deb" "$work/root"
[[ -s $work/root/usr/share/applications/org.example.Tunabel.desktop ]] || fail "le .desktop manque au paquet"
[[ -x $work/root/usr/bin/tunabel ]] || fail "tunabel manque au paquet"
# The licence where Debian looks for it, true to every file of the sources.
copyright=$work/root/usr/share/doc/tunabel/copyright
[[ -s $copyright ]] || fail "le paquet n'a pas de /usr/share/doc/tunabel/copyright"
"$(dirname "$0")/copyrightcheck.py" "$copyright" "$source" || fail "copyright"
for file in man/man1/tunabel.1 man/man1/tunabel-cli.1 bash-completion/completions/tunabel-cli \
    zsh/vendor-completions/_tunabel-cli; do
    [[ -s $work/root/usr/share/$file ]] || fail "/usr/share/$file manque au paquet"
done
out=$("$work/root/usr/bin/tunabel-cli" --version)
[[ $out == "tunabel-cli $version" ]] || fail "tunabel-cli --version : $out"
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$work/root/usr/bin/tunabel" --version)
[[ $out == "tunabel $version" ]] || fail "tunabel --version sans affichage : $out"
echo "paquet $(basename "$deb") : $out"
