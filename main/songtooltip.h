// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/filerow.h"

#include <QObject>
#include <QString>

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class CatalogueModel;
class QAbstractItemView;

// The tool tip of a row's names in lvListe: what its file says (its "@T"
// texts and the texts that open its tracks, each as "Nettoyer" reads it,
// and the first words of its lyrics), and the name it had before the last
// clean-up. The file is read when the tip is asked for, one file at a time;
// the Destination column keeps its own tip.
class SongToolTip : public QObject
{
    Q_OBJECT

public:
    SongToolTip(QAbstractItemView *view, const CatalogueModel &model, const std::string &workDir);

    // The names the clean-up changed: (row, name before) for the rows as
    // they stand. A new scan forgets them.
    void rememberNamesBefore(const std::vector<FileRow> &rows, const std::vector<std::pair<int, QString>> &before);
    void forget();
    // The name a row had before the clean-up changed it, or nothing.
    QString nameBefore(const FileRow &row) const;
    // The tip of a row (rich text).
    QString textFor(int row) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAbstractItemView *m_view;
    const CatalogueModel &m_model;
    const std::string &m_workDir;
    // By the file's raw name: the rows move when they are sorted.
    std::unordered_map<std::string, QString> m_before;
};
