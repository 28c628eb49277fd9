// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "APropos/tfrmapropos.h"
#include "aide/tfrmaide.h"
#include "main/directorychooser.h"
#include "main/tfrmmain.h"
#include "modif/tfrmmodif.h"

#include <QString>

#include <string>

// brdChoixrepertoire's stand-in: answers as told, without a dialog, and
// remembers what it was asked.
class FakeChooser : public DirectoryChooser
{
public:
    bool confirm = true;
    bool throws = false;
    std::string path;
    int runs = 0;
    QString seenCaption;
    std::string seenInitialPath;

    bool run(QWidget *) override;
    std::string chosenPath() const override { return path; }
};

// The four windows, created and joined as the program's entry does, the main
// one shown, with a FakeChooser (owned by the main window) choosing folder.
struct ProgramWindows
{
    TfrmMain frmMain;
    TfrmModif frmModif{&frmMain};
    TfrmAide frmAide{&frmMain};
    TfrmAPropos frmAPropos{&frmMain};
    FakeChooser *chooser = new FakeChooser;

    explicit ProgramWindows(std::string folder = {});
};
