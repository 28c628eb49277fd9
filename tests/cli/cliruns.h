// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "tests/common/karfixture.h"

#include <QByteArray>
#include <QDebug>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

// Runs of the real tunabel-cli binary, and what they print, for the tests.

struct Outcome
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// One row as printed, whatever the format.
struct Listed
{
    QString fileName;
    QString finalName;
    QString destination;
    QByteArray rawName;

    bool operator==(const Listed &) const = default;
};

QDebug operator<<(QDebug debug, const Listed &row);
char *toString(const Listed &row);

// Starts the process, feeds it input then the end of input, and waits.
Outcome Finished(QProcess &process, const QByteArray &input);
// The program speaks French unless environment (variables to set; an empty
// value unsets) asks for another language.
Outcome RunCli(const QStringList &arguments, const QByteArray &input = {},
               const QList<QPair<QString, QString>> &environment = {});

QString Dir(const KarFixture::TempDir &dir);

// Parses a listing in either format ("tsv" or "json"); *ok is false when it
// is malformed (a cell too many or too few, other keys, not an array).
QList<Listed> Parse(const QByteArray &out, const QString &format, bool *ok);

// The folder the listing tests read: duplicates, another size, a Latin-1
// name, a tab inside a name, a name holding "-", and entries never listed.
[[nodiscard]] bool FillSongFolder(const KarFixture::TempDir &dir);
// Its rows, as a scan lists them today.
QList<Listed> SongFolderRows(bool skipRenamed);
