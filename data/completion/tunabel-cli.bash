# SPDX-FileCopyrightText: 2026 Tunabel developers
# SPDX-License-Identifier: GPL-3.0-or-later
# bash completion of tunabel-cli: its commands, each command's options, the
# values of --format and --mode, and folders. Needs bash alone (the
# bash-completion package loads it on first use of tunabel-cli). Keep it in
# step with "tunabel-cli --help": the install test compares them.

_tunabel_cli()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}

    # The option whose value is being typed: "--mode e", or "--mode=e", which
    # bash cuts into "--mode", "=" and "e" unless "=" is not a word break.
    local option=''
    if [[ $cur == --*=* ]]; then
        option=${cur%%=*} cur=${cur#*=}
    elif [[ $cur == = ]]; then
        option=$prev cur=
    elif [[ $prev == = ]] && ((COMP_CWORD >= 3)); then
        option=${COMP_WORDS[COMP_CWORD - 2]}
    elif [[ $prev == --* ]]; then
        option=$prev
    fi
    case $option in
    --format)
        mapfile -t COMPREPLY < <(compgen -W 'tsv json' -- "$cur")
        return
        ;;
    --mode)
        mapfile -t COMPREPLY < <(compgen -W 'commence exact efface' -- "$cur")
        return
        ;;
    --motif1 | --motif2)
        # Free text.
        COMPREPLY=()
        return
        ;;
    esac

    if ((COMP_CWORD == 1)); then
        if [[ $cur == -* ]]; then
            mapfile -t COMPREPLY < <(compgen -W '-h --help -V --version' -- "$cur")
        else
            mapfile -t COMPREPLY < <(compgen -W 'scan remplace echange renomme annule' -- "$cur")
        fi
        return
    fi

    # Each command's options, as the program accepts them.
    local options='--ignorer-renommes --format --help --version'
    case ${COMP_WORDS[1]} in
    scan | echange | annule) ;;
    remplace | renomme) options+=' --mode --motif1 --motif2 --echange --nettoie' ;;
    *) return ;;
    esac
    case ${COMP_WORDS[1]} in
    renomme | annule) options+=' --oui' ;;
    esac

    # The words typed so far: has the folder been given, have the options
    # been ended with "--"?
    local i word folder='' ended=''
    for ((i = 2; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if [[ $ended ]]; then
            folder=1
        elif [[ $word == -- ]]; then
            ended=1
        elif [[ $word == = ]]; then
            ((i++))
        elif [[ $word == --format || $word == --mode || $word == --motif[12] ]]; then
            [[ ${COMP_WORDS[i + 1]} == = ]] || ((i++))
        elif [[ $word != -?* ]]; then
            folder=1
        fi
    done

    if [[ ! $ended && ($cur == -* || $folder) ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
    elif [[ ! $folder ]]; then
        # One folder, by name; bash quotes it and ends it with "/".
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -d -- "$cur")
    else
        COMPREPLY=()
    fi
}
complete -F _tunabel_cli tunabel-cli
