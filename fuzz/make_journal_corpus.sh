#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tunabel developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the seed journals of the journal fuzzer into the folder given, as
# runs write them: a run, a run undone whole and in part (as this version and
# as older ones wrote it), a record cut by a kill or a full disk, names that
# only base64 can carry, a line longer than any record, two runs interleaved.
set -euo pipefail
out=${1:?folder for the seeds}
mkdir -p "$out"

id=20261215T080000Z-1a2b3c4d
other=20261215T090000Z-5e6f7a8b
start() { printf '{"event":"start","run":"%s","at":"2026-12-15T08:00:00Z"}\n' "$1"; }
folder() { printf '{"event":"folder","run":"%s","folder":"%s"}\n' "$1" "$2"; }
move() {
    printf '{"event":"move","run":"%s","from":"%s","to":"%s","name":"%s","dev":"2049","ino":"%s","size":"4096","mtime":"1765785600123456789"}\n' \
        "$1" "$2" "$3" "$4" "$5"
}
run() {
    start "$1"
    folder "$1" final
    folder "$1" doublon
    move "$1" "hello.kar" final "Adele - Hello.kar" 131
    move "$1" "hello (2).kar" final "Adele - Hello.kar" 132
    move "$1" "hello (2).kar" doublon "hello (2).kar" 132
    move "$1" "caf\\u00e9.KAR" TailleDifferente "caf\\u00e9.KAR" 133
}

run "$id" > "$out/run"
{ run "$id"; printf '{"event":"undone","run":"%s","at":"2026-12-15T08:05:00Z","back":"3","stayed":"0","start":"0"}\n' "$id"; } > "$out/undone-whole"
{
    run "$id"
    printf '{"event":"stayed","run":"%s","from":"hello.kar","to":"final","name":"Adele - Hello.kar","why":"son ancien nom est pris par un autre fichier"}\n' "$id"
    printf '{"event":"undone","run":"%s","at":"2026-12-15T08:05:00Z","back":"2","stayed":"1"}\n' "$id"
} > "$out/undone-in-part"
{
    run "$id"
    printf '{"event":"undone","run":"%s","at":"2026-12-15T08:05:00Z","back":"2","stayed":[{"from":"hello.kar","to":"final","name":"Adele - Hello.kar","why":"il a \\u00e9t\\u00e9 d\\u00e9plac\\u00e9"}]}\n' "$id"
} > "$out/undone-older-version"
{ run "$id"; run "$other" | head -c 150; } > "$out/cut-record"
{
    start "$id"
    printf '{"event":"move","run":"%s","from64":"//4ua2Fy","to":"final","name64":"QWRlbGUgLSBIZWxsby5rYXI=","dev":"2049","ino":"7","size":"1","mtime":"1"}\n' "$id"
} > "$out/base64-names"
{ run "$id"; head -c 20000 /dev/zero | tr '\0' 'x'; printf '\n'; move "$id" "late.kar" final "Late.kar" 9; } > "$out/long-line"
{ start "$id"; start "$other"; move "$other" "b.kar" final "B.kar" 2; move "$id" "a.kar" final "A.kar" 1; } > "$out/interleaved"
