#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tunabel developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what building and testing need, when it is missing (Debian 12).
set -euo pipefail

# The window tests check that every text fits its control: they need the
# same font as the desktop the windows were laid out for. clang-tidy checks
# the names; the translations need Qt's linguist tools, the window's icon the
# SVG plug-in; the install and package tests run the desktop's own
# validators, dpkg-deb, man and Debian's copyright parser, the completion's
# test bash-completion and zsh; the exFAT safety test mounts a stick image
# through FUSE (run as root). Qt's own French texts ("Annuler", the folder
# chooser's) come with Qt's translations, which the French window loads and
# its tests check.
packages=(cmake g++ make qt6-base-dev qt6-base-dev-tools libicu-dev libbenchmark-dev
          liburing-dev pkgconf clang clang-tidy libclang-rt-14-dev fonts-dejavu-core
          qt6-tools-dev qt6-l10n-tools libqt6svg6 qt6-translations-l10n
          dpkg-dev file man-db desktop-file-utils appstream reuse python3-debian
          bash-completion zsh exfat-fuse exfatprogs fuse)
if [[ "${1:-}" == "--gui" ]]; then
    packages+=(qt6-gtk-platformtheme)
fi

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if ((${#missing[@]})); then
    echo "Installation de : ${missing[*]}"
    sudo_cmd=()
    [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
