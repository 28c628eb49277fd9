// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Scans one folder and prints the row count: the process whose peak memory
// README.md reports.
#include "core/filerow.h"
#include "core/scan.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::vector<FileRow> rows = ScanDirectory(WorkDirFromPath(argv[1]), false);
    std::printf("%zu rows\n", rows.size());
    return 0;
}
