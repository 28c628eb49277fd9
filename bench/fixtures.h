// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>

#include <string>
#include <vector>

// Synthetic karaoke collections for the benchmarks. They are written once
// under BenchDir() and reused by later runs.

// $TUNABEL_BENCH_DIR, or /tmp/tunabel-bench; never inside the source tree.
std::string BenchDir();

struct SongName
{
    std::string FileName; // UTF-8 entry name, with its extension
    std::string title; // Windows-1252 tag texts
    std::string performer;
};

// count names as a collection holds them: accents, blanks, "-", mixed case,
// ".kar" and ".KAR". With uniqueTags, no two songs share title and performer.
std::vector<SongName> MakeSongNames(int count, bool uniqueTags = false);

// How big the files of a collection are: Full, 29 to 31 KB, as karaoke
// files come; Small, 3 to 5 KB, so that a million of them fit in 4 GB.
enum class SongSize { Full, Small };

// The bytes of a karaoke file: a MIDI header, the "@KMIDI KARAOKE FILE"
// text, two "@T" texts, then note events up to the size.
QByteArray KaraokeFileBytes(const SongName &song, unsigned seed, SongSize size = SongSize::Full);

// A folder (WorkDir form, ending with "/") holding count karaoke files,
// made on first use: "collection-N", or "small-collection-N" for small files.
std::string Collection(int count, SongSize size = SongSize::Full);

// A folder of count files shaped as the clean-up's rule examples, in turn
// (credits, fillers, tags in capitals, no "@T" at all…), each name made
// unique by a number in brackets; made on first use.
std::string MessyCollection(int count);

// Writes the songs' files into folder (which must exist); small files when
// small is set. Throws on a failed write.
void WriteSongs(const std::string &folder, const std::vector<SongName> &songs, bool small);
