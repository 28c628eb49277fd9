// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/editing.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <string>
#include <vector>

enum class Verb { Scan, Remplace, Echange, Renomme, Annule, Help, Version };
enum class OutputFormat { Tsv, Json };

// One bulk edit of the final names, as the window's "Remplace" (under one of
// its modes, "Nettoyer" included) or "Echange" would make it over every row.
struct NameEdit
{
    bool swap = false;
    // "Nettoyer": each name made again from what its file says.
    bool clean = false;
    // For a pattern: its mode and the two motifs.
    std::optional<PatternMode> mode;
    std::optional<QString> motif1;
    std::optional<QString> motif2;
};

struct CliCommand
{
    Verb action = Verb::Help;
    // The folder exactly as typed (raw bytes), made absolute.
    std::string directory;
    bool skipRenamed = false;
    OutputFormat format = OutputFormat::Tsv;
    // In the order given on the command line.
    std::vector<NameEdit> edits;
    bool confirmed = false;
};

// A command, or the one-line French message saying what is wrong.
struct ParsedCommandLine
{
    std::optional<CliCommand> command;
    QString error;
};

// arguments: everything after the program's name, as the system gave it.
ParsedCommandLine ParseCommandLine(const QList<QByteArray> &arguments);

QString HelpText();
