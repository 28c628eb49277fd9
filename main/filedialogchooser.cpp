// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "main/filedialogchooser.h"

#include <QFile>
#include <QFileDialog>

bool FileDialogChooser::run(QWidget *parent)
{
    // QFileDialog only speaks QString: the bytes are converted here and
    // nowhere else.
    const QString start = QFile::decodeName(QByteArray::fromStdString(initialPath()));
    const QString chosen = QFileDialog::getExistingDirectory(parent, caption(), start, QFileDialog::ShowDirsOnly);
    if (chosen.isEmpty())
        return false;
    m_chosen = QFile::encodeName(chosen).toStdString();
    // The next choice starts where this one ended.
    setInitialPath(m_chosen);
    return true;
}
