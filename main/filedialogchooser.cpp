// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "main/filedialogchooser.h"

#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>

namespace {

// The folder's files are there to be seen, not chosen: shown greyed. The
// rows stay as the file system model sorts them, folders first.
class FilesShownNotChosen : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags flags = QIdentityProxyModel::flags(index);
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (files && index.isValid() && !files->isDir(mapToSource(index)))
            flags &= ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        return flags;
    }
};

} // namespace

void FileDialogChooser::prepare(QFileDialog &dialog) const
{
    dialog.setWindowTitle(caption());
    // Qt's own dialog: the desktop's may not show files while a folder is
    // chosen. The folder's ".kar" files are listed, greyed, so that the
    // user sees what a folder holds before choosing it; other files are
    // left out.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, false);
    dialog.setNameFilter(tr("Fichiers karaoké (*.kar)"));
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setProxyModel(new FilesShownNotChosen(&dialog));
    if (auto *files = dialog.findChild<QFileSystemModel *>())
        files->setNameFilterDisables(false);
    // QFileDialog only speaks QString: the bytes are converted here and
    // nowhere else.
    dialog.setDirectory(QFile::decodeName(QByteArray::fromStdString(initialPath())));
}

bool FileDialogChooser::run(QWidget *parent)
{
    QFileDialog dialog(parent);
    prepare(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    m_chosen = QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString();
    // The next choice starts where this one ended.
    setInitialPath(m_chosen);
    return true;
}
