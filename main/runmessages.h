// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QCoreApplication>
#include <QString>

#include <string>

class QWidget;
struct RenameReport;
struct UndoReport;

// The boxes of a renaming run and of its undo, over the main window: the
// questions before, and what went wrong after.
class RunMessages
{
    Q_DECLARE_TR_FUNCTIONS(RunMessages)

public:
    explicit RunMessages(QWidget *window)
        : m_window(window)
    { }

    // "Confirmez le renommage des fichiers" of the files of workDir.
    bool confirmRename(const std::string &workDir) const;
    // After a run: the journal that could not be written, or the files left
    // behind for a reason and the final names refused, with the counts.
    // Nothing when the run went as it should.
    void showRunOutcome(const RenameReport &report, int stayed) const;
    // "Confirmez l'annulation du renommage", asking question.
    bool confirmUndo(const QString &question) const;
    // After an undo: the journal that could not be written, or which files
    // it left and why. Nothing when it undid everything.
    void showUndoOutcome(const UndoReport &report) const;

private:
    void showRunProblems(const RenameReport &report, int stayed) const;
    void showUndoProblems(const UndoReport &report) const;

    QWidget *m_window;
};
