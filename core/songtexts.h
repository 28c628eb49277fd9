// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>

#include <cstddef>
#include <vector>

// What the clean-up reads of a file: up to this many bytes from its start,
// in one read. The proposal's 2024 bytes hold the "@T" tags, but a file
// with several tracks names the second and later ones further on, and the
// lyrics start there too; a karaoke file is 20 to 60 KB, so this is most
// often the whole file.
inline constexpr std::size_t SongTextsReadSize = 64 * 1024;

// Where a text of the file stands.
enum class TextSource {
    TitleTag, // an "@T" text of the head, in the order the proposal reads them
    KarInfo, // another "@" text of a karaoke file: "@K", "@I", "@L", "@V"
    TrackName, // a track's name
    Text, // a text or a lyric event at the start of a track
    Copyright, // a copyright notice
    Marker, // a marker
};

struct SongText
{
    TextSource source;
    // Windows-1252 bytes, the DOS letters turned into their Windows-1252 form.
    QByteArray bytes;
};

// What a file says of its song.
struct SongTexts
{
    // The "@T" texts of the head, then the other texts that open the tracks
    // (before any note), in the file's order.
    std::vector<SongText> texts;
    // The start of the lyrics: the texts sung, in the order of the track
    // that holds them, as one text of at most about 80 bytes.
    QByteArray lyrics;
    // False when the file could not be opened or read.
    bool read = false;
};

// The texts in the first size bytes of a file; pure, reads nothing past size.
SongTexts ScanSongTexts(const unsigned char *bytes, std::size_t size);

// Reads the file name in the folder dirFd in one read of at most
// SongTextsReadSize bytes, and scans it. A file that cannot be read says
// nothing.
SongTexts ReadSongTexts(int dirFd, const char *name);
