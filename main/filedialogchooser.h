// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "main/directorychooser.h"

// The chooser the program uses: QFileDialog's folder choice.
class FileDialogChooser : public DirectoryChooser
{
    Q_OBJECT

public:
    using DirectoryChooser::DirectoryChooser;

    bool run(QWidget *parent) override;
    std::string chosenPath() const override { return m_chosen; }

private:
    std::string m_chosen;
};
