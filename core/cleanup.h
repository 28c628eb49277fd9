// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/filerow.h"
#include "core/songtexts.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

class ProgressSink;

// "Nettoyer": a final name made of everything a file says of its song
// (all its "@T" texts, the texts that open its tracks, its own name), in
// the form "Performer - Title", or the title alone. The rules are the table
// of cleanuprules.cpp.

// How the clean-up read a text of the file.
enum class TextRole {
    Title,
    Performer,
    TitleAndPerformer,
    Credit,
    Date,
    Maker,
    Placeholder,
    Address,
    // Not used for the name: a text that says nothing, or a song text the
    // name had no room for.
    Other,
};

struct ReadText
{
    TextSource source;
    // The text as the file holds it, decoded.
    QString text;
    TextRole role;
};

// What the clean-up made of a file: each text with its role, the start of
// the lyrics, and the cleaned name; no name when the file says too little
// to be sure (no title anywhere, or the tags and the file's own name name
// different songs), and the name then stays as it is.
struct SongReading
{
    std::vector<ReadText> texts;
    QString lyrics;
    std::optional<QString> name;
};

SongReading ReadSong(const SongTexts &texts, const QString &entryName);

// The cleaned name alone.
std::optional<QString> CleanFinalName(const SongTexts &texts, const QString &entryName);

// A text as the clean-up writes it in a name: words in capitals or in lower
// case in title case (small words in lower case, acronyms and Roman numerals
// in capitals); a text in mixed case is kept as it is.
QString TitleCase(const QString &text);

// A name every file system and karaoke machine accepts: the characters
// FAT and exFAT refuse replaced or dropped, blanks never doubled, no blank
// or dot at either end.
QString PortableName(const QString &name);

// What the window and the command line show of a role, in a few words.
QString TextRoleName(TextRole role);
QString TextSourceName(TextSource source);

// Cleans the final names of the target rows (the selected ones, or every row
// when none is selected), reading each file's texts in workDir. A row whose
// name changes gets its previous name in *previous (when asked for), as
// (row, name) in the rows' order. Returns how many names changed; resets the
// progress.
int CleanFinalNames(std::vector<FileRow> &rows, const std::vector<int> &selectedRows, const std::string &workDir,
                    ProgressSink *progress = nullptr, std::vector<std::pair<int, QString>> *previous = nullptr);
