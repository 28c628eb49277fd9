// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <span>
#include <string_view>

// The rules of "Nettoyer", in one table (cleanuprules.cpp): what the
// clean-up drops, splits, keeps and rewrites in what a file says of its
// song. To teach it a new credit, maker, filler word or acronym, add a row
// with an example; tests/core/tst_cleanup.cpp runs every example.
enum class RuleKind {
    // The text starts with the pattern: a credit line, dropped.
    Credit,
    // The text holds the pattern: the name of the program or site that made
    // the file, dropped.
    Maker,
    // Every word of the text is one of the pattern's words or of the
    // instruments': a placeholder, never a title or a performer.
    Placeholder,
    // The same for an instrument or a track, maybe numbered ("Piano 2",
    // "Track 1"); a number beside placeholders alone makes a title ("Song 2").
    Instrument,
    // The text starts with the pattern: what follows is the title.
    TitleFiller,
    // The text starts with the pattern (in this exact case): what follows is
    // the performer.
    PerformerFiller,
    // The text holds the title and the performer, title first, split at the
    // pattern; " - " alone lets the file name say which half is which.
    Separator,
    // The character of the pattern cannot stand in a portable file name
    // (FAT, exFAT, karaoke machines): it becomes the replacement.
    Portable,
    // Blank-separated words written in lower case inside a title in capitals
    // or in lower case, except first and last.
    SmallWords,
    // Blank-separated words kept in capitals in such a title.
    Capitals,
    // A rule of the code (cleanup.cpp), named here with its example.
    Behaviour,
};

// An example: what a file says, the name as read (the proposal), and the
// cleaned name. texts holds the file's texts separated by " | ": "@T…" is a
// title tag, "track:…" a track name, "text:…" a text at a track's start.
struct RuleExample
{
    std::u16string_view texts;
    std::u16string_view FileName;
    std::u16string_view asRead;
    std::u16string_view cleaned;
};

struct CleanupRule
{
    RuleKind kind;
    // Compared without regard to case (except PerformerFiller).
    std::u16string_view pattern;
    // Portable: what the character becomes. Behaviour: what the rule does.
    std::u16string_view replacement;
    RuleExample example;
};

std::span<const CleanupRule> CleanupRules();
