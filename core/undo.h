// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/journal.h"

#include <QString>

#include <atomic>
#include <string>
#include <vector>

class ProgressSink;

// What undoing the last renaming run of a folder does, or would do.
struct UndoReport
{
    // Whether the journal holds a run to undo at all.
    bool found = false;
    std::string runId;
    QString at; // when the run started, UTC
    // Files back (or that would come back) under their old names, by the
    // folder the run had put them in.
    int fromFinal = 0;
    int fromDoublon = 0;
    int fromTailleDifferente = 0;
    // Files the undo left where they are, and why.
    std::vector<UndoLeftFile> leftFiles;
    // Files not reached because the undo was asked to stop: they stay where
    // the run put them, and the run stays to undo.
    int unreached = 0;
    // Set when the run could not be marked undone in the journal.
    QString journalError;
    // Set when the journal is not believed (someone else may have written
    // it): why, and what to do, in a sentence. Nothing is undone then.
    QString refused;

    int back() const { return fromFinal + fromDoublon + fromTailleDifferente; }
};

// Whether undo may be offered for workDir, and what to say beside it: why
// not (a journal not believed), or why it is not sure yet (a journal too long
// or damaged to read at once: undo reads it whole). Returns at once whatever
// the journal's size.
struct UndoAvailability
{
    bool enabled = false;
    QString note;
};
UndoAvailability CheckUndo(const std::string &workDir);
// Whether the journal of workDir holds a run not yet undone (or may).
bool HasRunToUndo(const std::string &workDir);

// What UndoLastRun would do now, without changing anything.
UndoReport PreviewUndo(const std::string &workDir);

// Takes back the most recent run of workDir not yet undone: every file the
// run moved goes back to its old name, newest move first, with the same
// no-replace move, and only while the entry where the run put it is still
// that same file (device and inode). A file moved, removed or replaced since,
// or whose old name is now taken, stays where it is. The folders the run
// created are removed when they are empty. The run is then marked undone in
// the journal, with what stayed and why; while a file that stayed is still
// where the run put it (its old name taken), the run is still to undo, and
// the next undo takes it again first.
// Once *stop is true, the move in progress ends and the files not yet
// reached stay (unreached); what was done is recorded all the same.
UndoReport UndoLastRun(const std::string &workDir, ProgressSink *progress = nullptr,
                       const std::atomic<bool> *stop = nullptr);

// The question asked before an undo: when the run was, how many files come
// back from which folder, how many stay. Line breaks are "\n"; the date and
// the folder are shown escaped (ShownText).
QString UndoQuestionText(const UndoReport &preview, const QString &workDir);

// One line for a file that an undo left where it was: where it is, its old
// name, and why.
QString UndoLeftText(const UndoLeftFile &stay);

// One line saying what an undo did.
QString UndoSummaryText(const UndoReport &report);
