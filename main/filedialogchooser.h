// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "main/directorychooser.h"

class QFileDialog;

// The chooser the program uses: Qt's file dialog choosing a folder, the
// folder's ".kar" files shown.
class FileDialogChooser : public DirectoryChooser
{
    Q_OBJECT

public:
    using DirectoryChooser::DirectoryChooser;

    bool run(QWidget *parent) override;
    std::string chosenPath() const override { return m_chosen; }
    // Sets the dialog up as run() shows it.
    void prepare(QFileDialog &dialog) const;

private:
    std::string m_chosen;
};
