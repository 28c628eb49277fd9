// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/common/programwindows.h"

#include <stdexcept>

// Stands in for the folder dialog and joins the windows to it; a run is counted and its caption
// and initial path noted before it throws or answers.
bool FakeChooser::run(QWidget *)
{
    ++runs;
    seenCaption = caption();
    seenInitialPath = initialPath();
    if (throws)
        throw std::runtime_error("le sélecteur est en panne");
    return confirm;
}

ProgramWindows::ProgramWindows(std::string folder)
{
    chooser->path = std::move(folder);
    frmMain.attachWindows(&frmModif, &frmAide, &frmAPropos);
    frmMain.setDirectoryChooser(chooser);
    frmMain.show();
}
