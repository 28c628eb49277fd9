#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tunabel developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the seed heads of the tag-scan fuzzer into the folder given: small
# karaoke heads (MIDI header, "@KMIDI KARAOKE FILE", "@T" text events) and
# the odd cases of the scan (short and long length bytes, tags cut by the end
# of the head, DOS letters, dropped characters, "@T" inside a tag).
set -euo pipefail
out=${1:?folder for the seeds}
mkdir -p "$out"

header='MThd\x00\x00\x00\x06\x00\x01\x00\x02\x00\x60MTrk\x00\x00\x01\x00'
kmidi='\x00\xff\x01\x13@KMIDI KARAOKE FILE'

seed() { printf "$2" > "$out/$1"; }

seed title-and-performer "$header$kmidi"'\x00\xff\x01\x0a@THighway\x00\xff\x01\x07@TAC DC\x00\xff\x2f\x00'
seed title-only "$header$kmidi"'\x00\xff\x01\x0c@TLa Boheme\x00\xff\x2f\x00'
seed no-tags "$header$kmidi"'\x00\xff\x01\x05Hello\x00\xff\x2f\x00'
seed length-0-1-2 "$header"'\x00@T\x01@T\x02@Tx\x07@TTitre'
seed empty-performer "$header"'\x07@TTitre\x02@T\x07@TAutre'
seed length-runs-past-end "$header$kmidi"'\x00\xff\x01\xff@TCut short by the end of the head'
seed length-long-midi "$header"'\x00\xff\x01\x81\x00@TLong text whose length takes two bytes'
seed tag-at-start '@TNo length byte'
seed tag-at-offset-2 '\x09@TTitre\x08@TChant'
seed dos-letters "$header"'\x0b@T\x82t\x85\x87a\x8a\x8b\xe9\x06@TDos'
seed dropped-characters "$header"'\x10@T"*/:<>?\\|AC/DC\x0a@T::??**""'
seed text-ends "$header"'\x0a@TA\x00BCDEF\x0a@T\nNext\x07@TAfter'
seed tag-inside-tag "$header"'\x14@Tabc@Tdef@Tghi jkl'
seed control-bytes "$header"'\x0a@Ta\tb\rc\x1fd\x06@T\x7f\x80\x81\x9f'
seed at-the-very-end "$header"'\x05@T'
# A whole head: filler up to the last bytes, then a tag cut by the end.
{ printf "$header"; head -c 2000 /dev/zero | tr '\0' 'U'; printf '\x40@TEnd of the head'; } > "$out/full-head"
