#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tunabel developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Completes command lines of tunabel-cli as bash and zsh would on a Tab, and
# holds what they offer to the program itself: its commands and options as
# --help lists them, each option after the commands that accept it, the
# values --help gives, folders and nothing else where the folder goes.
# Arguments: tunabel-cli, the bash completion, the zsh completion.
set -euo pipefail
cli=$(realpath "$1") bash_completion=$(realpath "$2") zsh_completion=$(realpath "$3")
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "ÉCHEC : $*" >&2; exit 1; }

# What bash offers, one a line, sorted: the words as bash cuts them
# ("--format=j" is "--format" "=" "j"), the last one being completed.
bash_offers() {
    bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _tunabel_cli
             ((${#COMPREPLY[@]} == 0)) || printf "%s\n" "${COMPREPLY[@]}"' \
        _ "$bash_completion" tunabel-cli "$@" | sort -u
}
# What zsh offers at the end of a line, quoted as zsh inserts it.
zsh_offers() {
    timeout 30 zsh "$here/zshoffers.zsh" "$(dirname "$zsh_completion")" "tunabel-cli $1"
}
lines() { printf '%s\n' "$@" | sort -u; }
# expect WHAT GOT WANTED
expect() { [[ $2 == "$3" ]] || fail "$1 : proposé « ${2//$'\n'/ } », attendu « ${3//$'\n'/ } »"; }
# Every line of the second list is in the first.
holds() { comm -13 <(sort -u <<<"$1") <(sort -u <<<"$2"); }

cd "$work"
help=$(LANGUAGE='' LC_ALL=C.UTF-8 "$cli" --help)
mapfile -t verbs < <(sed -n '/^Commandes/,/^$/p' <<<"$help" | grep -oE '^  [a-z]+ ' | tr -d ' ')
((${#verbs[@]} >= 5)) || fail "commandes introuvables dans --help"
# Each option line of --help: its names and the name of its value.
declare -A value_of=()
options=()
while read -r names value; do
    for name in ${names//,/ }; do
        options+=("$name")
        value_of[$name]=$value
    done
done < <(sed -n '/^Options/,/^$/p' <<<"$help" | grep -E '^  -' | sed -E 's/^  ((-[A-Za-z], )?--[a-z0-9-]+)( ([^ ]+))?.*/\1 \4/; s/, /,/')
((${#options[@]} >= 9)) || fail "options introuvables dans --help"

# The commands, and the options that stand alone, come first.
expect "commandes" "$(bash_offers '')" "$(lines "${verbs[@]}")"
expect "commandes (zsh)" "$(zsh_offers '')" "$(lines "${verbs[@]}")"
alone=()
for option in "${options[@]}"; do
    "$cli" "$option" >/dev/null 2>&1 && alone+=("$option")
done
expect "options seules" "$(bash_offers -)" "$(lines "${alone[@]}")"
expect "options seules (zsh)" "$(zsh_offers -)" "$(lines "${alone[@]}")"

# After each command: every option the program accepts there (asked of the
# program on a folder that does not exist), and none of --help's that it
# refuses there, nor any option --help does not list.
for verb in "${verbs[@]}"; do
    accepted=() refused=()
    for option in "${options[@]}"; do
        [[ " ${alone[*]} " == *" $option "* ]] && continue
        value=${value_of[$option]%%|*}
        probe=("$cli" "$verb" "$work/absent" "$option" ${value:+"$value"})
        said=$(LANGUAGE='' LC_ALL=C.UTF-8 "${probe[@]}" 2>&1 </dev/null) || true
        if [[ $said == *'option inconnue'* ]]; then
            refused+=("$option")
        else
            accepted+=("$option")
        fi
    done
    for shell in bash zsh; do
        if [[ $shell == bash ]]; then
            offered=$(bash_offers "$verb" --)
        else
            offered=$(zsh_offers "$verb --")
        fi
        missing=$(holds "$offered" "$(lines "${accepted[@]}")")
        [[ -z $missing ]] || fail "$shell ne propose pas après « $verb » : ${missing//$'\n'/ }"
        wrong=$(comm -12 <(sort -u <<<"$offered") <(lines "${refused[@]}" ""))
        [[ -z $wrong ]] || fail "$shell propose après « $verb » ce qu'il refuse : ${wrong//$'\n'/ }"
        unknown=$(comm -23 <(sort -u <<<"$offered") <(lines "${options[@]}"))
        [[ -z $unknown ]] || fail "$shell propose après « $verb » ce que --help ne liste pas : ${unknown//$'\n'/ }"
    done

    # The values --help lists for an option, in each spelling; nothing for
    # a free text.
    for option in "${accepted[@]}"; do
        [[ ${value_of[$option]} ]] || continue
        if [[ ${value_of[$option]} == *'|'* ]]; then
            values=$(tr '|' '\n' <<<"${value_of[$option]}" | sort -u)
        else
            values=
        fi
        expect "$verb $option" "$(bash_offers "$verb" "$option" '')" "$values"
        expect "$verb $option=" "$(bash_offers "$verb" "$option" = '')" "$values"
        expect "$verb $option= (zsh)" "$(zsh_offers "$verb $option ")" "$values"
    done
done
expect "--format=j" "$(bash_offers scan --format = j)" json
expect "--format=j, « = » dans le mot" "$(bash_offers scan --format=j)" json

# The folder: folders only, quoted by the shell; once it is given, options.
mkdir "Mes chansons" Madonna
touch "Mes notes.kar" Madame.kar
expect "dossiers" "$(bash_offers scan M)" "$(lines Madonna "Mes chansons")"
expect "dossiers (zsh)" "$(zsh_offers 'scan M')" "$(lines Madonna 'Mes\ chansons')"
expect "dossier après --" "$(bash_offers renomme --oui -- M)" "$(lines Madonna "Mes chansons")"
expect "après le dossier" "$(bash_offers scan Madonna --format json '')" "$(bash_offers scan --)"
expect "dossier après une valeur" "$(bash_offers scan --format json M)" "$(lines Madonna "Mes chansons")"
echo "complétion de bash et de zsh conforme à tunabel-cli --help (${#verbs[@]} commandes, ${#options[@]} options)"
