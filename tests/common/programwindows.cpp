// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/common/programwindows.h"

#include <stdexcept>

bool FakeChooser::run(QWidget *)
{
    ++Runs;
    SeenCaption = caption();
    SeenInitialPath = initialPath();
    if (Throw)
        throw std::runtime_error("le sélecteur est en panne");
    return Confirm;
}

ProgramWindows::ProgramWindows(std::string folder)
{
    chooser->Path = std::move(folder);
    frmMain.attachWindows(&frmModif, &frmAide, &frmAPropos);
    frmMain.setDirectoryChooser(chooser);
    frmMain.show();
}
