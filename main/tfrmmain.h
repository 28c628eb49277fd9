// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/cataloguemodel.h"
#include "core/editing.h"
#include "main/besidewindow.h"
#include "main/runmessages.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Ui {
class TfrmMain;
}

class DirectoryChooser;
class Forecaster;
class QAction;
class InputBlocker;
class ProgressBarSink;
class SongToolTip;
class TfrmAide;
class TfrmAPropos;
class TfrmModif;
struct UndoReport;

// "Programme pour renommer les fichiers kar": the list, the progress bar and
// the buttons that start every operation of the core.
class TfrmMain : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    // The three modal windows, created after this one.
    void attachWindows(TfrmModif *modif, TfrmAide *aide, TfrmAPropos *aPropos);
    // Puts another brdChoixrepertoire in place (tests use a fake); the window
    // takes it over.
    void setDirectoryChooser(DirectoryChooser *chooser);
    DirectoryChooser *directoryChooser() const { return m_chooser; }

    // The folder worked on, as raw bytes ending with "/".
    const std::string &WorkDir() const { return m_workDir; }
    // Makes path (raw bytes: a folder, or a file meaning its folder) WorkDir
    // and scans it, as the command line and a drop on the window ask. A folder
    // that cannot be listed is reported and changes nothing; false then.
    bool openFolder(const std::string &path);
    const CatalogueModel &catalogue() const { return m_model; }
    // True while an operation runs; user input is dropped meanwhile.
    bool isBusy() const;
    // True until the Destination column holds the forecast of the rows and
    // the selection as they are (it is worked out beside the window's thread).
    bool isForecasting() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    // Enter on a focused button presses it, as Space does.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void FormCreate();

    void btChoixClick();
    void btExtractionClick();
    void btnRemplaceClick();
    void btnEchangeClick();
    void btnRenomageClick();
    void lvListeColumnClick(int section);
    void lvListeDblClick();
    void lvListeContextMenu(const QPoint &position);
    void SpeedButton1Click();
    void Button1Click();
    // "Annuler le dernier renommage" (Ctrl+Z and the list's context menu).
    void undoLastRename();
    // "Nettoyer" (the selector's fourth item with "Remplace", or the list's
    // context menu) on the target rows; the line under the list says how
    // many names changed.
    void cleanFinalNames();
    // True when the selector shows "Nettoyer".
    bool cleanupChosen() const;
    // The motifs say when the chosen mode does not use them.
    void showPatternFields();

    // Every change of WorkDir goes through here: the chooser starts there, the
    // title shows it and, when remembered, the next start-up comes back to it.
    void setWorkDir(const std::string &workDir, bool remember = true);
    // The window's part of ScanDirectory around the core's. The rows listed
    // before go to *previous when asked for, else they are freed beside.
    void scanWorkDir(std::vector<FileRow> *previous = nullptr);
    void setActionsEnabled(bool enabled);
    // The line under the list: what the last run, undo or edit did. It
    // stays until the next operation that changes the list.
    void say(const QString &text);
    // The edit dialog on one row; its final name changes on OK.
    void editFinalName(int row);
    std::vector<int> selectedRows() const;
    // cbChoix's mode, or nothing when its text is not one of the items.
    std::optional<PatternMode> patternMode() const;
    // Enabled while the folder's journal holds a run to undo.
    void updateUndoAction();
    // Runs an operation; an exception that escapes it is shown and ends it.
    template<typename Operation>
    void guarded(Operation &&operation);
    // The same, what the last run did left said.
    template<typename Operation>
    void showingErrors(Operation &&operation);

    std::unique_ptr<Ui::TfrmMain> ui;
    CatalogueModel m_model;
    std::string m_workDir;
    // The caption before the folder is added to it.
    QString m_title;
    DirectoryChooser *m_chooser = nullptr;
    InputBlocker *m_blocker = nullptr;
    std::unique_ptr<ProgressBarSink> m_progress;
    // "Modifier le nom final…": F2 or Enter on the list, or its context menu.
    QAction *m_editAction = nullptr;
    TfrmModif *m_frmModif = nullptr;
    TfrmAide *m_frmAide = nullptr;
    TfrmAPropos *m_frmAPropos = nullptr;
    QAction *m_undoAction = nullptr;
    // "Nettoyer les noms proposés", in the list's context menu.
    QAction *m_cleanAction = nullptr;
    SongToolTip *m_songToolTip = nullptr;
    // The previous scan's rows, freed beside the window's thread.
    RowDisposal m_disposal;
    // The Destination column, worked out beside the window's thread.
    Forecaster *m_forecaster = nullptr;
    RunMessages m_messages{this};
};
