// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/journal.h"

#include <QJsonObject>
#include <QString>

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The journal's records (one JSON object a line, described in
// core/journal.h), written and read back here and nowhere else. Each record
// written is a whole line, its line break included.

std::string StartRecord(const std::string &runId, const std::string &at);
// The run is about to create folder in the folder worked on.
std::string FolderRecord(const std::string &runId, const char *folder);
// Appends the record of a move of `from` into folder/name; identity is the
// file as it is just before its move.
void AppendMoveRecord(std::string &out, const std::string &runId, const std::string &from, const char *folder,
                      const std::string &name, const FileIdentity &identity);
// The claim of a name (see "claim" in core/journal.h): folder is "" for a
// claim in the folder worked on; links is how many names the file had.
std::string ClaimRecord(const std::string &runId, JournalClaim::Way by, const std::string &from, const char *folder,
                        const std::string &name, const FileIdentity &identity, unsigned long long links);
// A file that an undo left where the run put it (the "stayed" record).
std::string UndoLeftRecord(const std::string &runId, const UndoLeftFile &left);
// The run was undone: back files came back, stillThere are still where the
// run put them; aloneFrom is where the run starts when nothing else lies
// between there and the journal's end, -1 otherwise.
std::string UndoneRecord(const std::string &runId, const std::string &at, int back, int stillThere, off_t aloneFrom);

// The kinds of record; Other for a kind this version does not know (it is
// skipped).
enum class JournalEvent : std::uint8_t { Start, Folder, Move, UndoLeft, Undone, Claim, Other };

// One line of the journal, read back.
class JournalRecord
{
public:
    // The record a line holds, or nothing when it is no JSON object.
    static std::optional<JournalRecord> decode(std::string_view line);
    // Whether a line can hold a claim record at all: one that cannot is
    // skipped without being decoded.
    static bool mayBeClaim(std::string_view line);

    JournalEvent event() const { return m_event; }
    // The run it belongs to; empty when it says none.
    const std::string &run() const { return m_run; }

    // Start: when the run started (UTC, as written).
    QString startedAt() const;
    // Folder: the run folder it is about to create, or nothing for any other name.
    std::optional<std::string> createdFolder() const;
    // Move: the move, when every field is there and sound.
    std::optional<JournalMove> move() const;
    // Claim: the claim, when every field is there and sound.
    std::optional<JournalClaim> claim() const;
    // Undone: whether it leaves no file where the run put it.
    bool undoneWhole() const;
    // Undone: where the run starts, when it says so.
    std::optional<off_t> runStart() const;

private:
    JournalEvent m_event = JournalEvent::Other;
    std::string m_run;
    QJsonObject m_fields;
};
