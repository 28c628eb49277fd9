# SPDX-FileCopyrightText: 2026 Tunabel developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Prints, one a line, what zsh's completion offers at the end of a command
# line, as a user pressing Tab would get it: an interactive zsh on a
# pseudo-terminal, its completion system loaded from a folder, every word
# handed to compadd printed. Arguments: the folder of the completion
# functions, the command line.
zmodload zsh/zpty
zpty shell zsh -f -i
# compinit reads every completion function that fpath holds: given only the
# base ones (and the folder's), it starts in a tenth of the time; the others
# that tunabel-cli's completion calls are loaded from the usual folders.
local init=(${^fpath}/compinit(N:h)) base=(${^fpath}/_main_complete(N:h)) unix=(${^fpath}/_directories(N:h))
zpty -w shell "PROMPT= RPROMPT= ; fpath=(${(q)1} ${(q)init[1]} ${(q)base[1]}); autoload -Uz compinit; compinit -u -D"
zpty -w shell "fpath+=(${(q)unix[1]}); autoload -Uz ${(q)unix[1]}/_*(:t)"
# Each offer after a ^A; a ^B once the completion is over.
zpty -w shell 'compadd() { local -a offers o; builtin compadd -A offers "$@"; for o in $offers; do print -r -- $'"'"'\x01'"'"'"$IPREFIX$o"; done; builtin compadd "$@" }'
zpty -w shell 'zle -C offer-complete complete-word _main_complete; offer() { zle offer-complete; print -r -- $'"'"'\x02'"'"' }; zle -N offer; bindkey "^I" offer'
zpty -n -w shell "$2"$'\t'
local line out
while zpty -r shell line; do
  out+=$line
  [[ $line == *$'\x02'* ]] && break
done
zpty -d shell
print -r -- $out | tr -d '\r' | grep -a $'\x01' | sed $'s/.*\x01//' | sort -u
