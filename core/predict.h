// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/filerow.h"
#include "core/rename.h"
#include "core/run/routing.h"
#include "core/uniquefd.h"

#include <QString>

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class ProgressSink;

// What a renaming run over workDir would find there, read once: whether each
// of "final", "doublon" and "TailleDifferente" can take files, and the names
// each holds (one listing per folder). A forecast is then worked out in
// memory, so the window can follow the selection without listing again.
class ForecastFolders
{
public:
    explicit ForecastFolders(const std::string &workDir);

    // One of the three folders as a run would find it.
    struct Folder
    {
        UniqueFd fd;
        // Whether a move into it can succeed at all.
        bool takesFiles = false;
        // Its entries, whatever they are, with the type the listing gave.
        std::unordered_map<std::string, unsigned char> entries;

        bool holds(const std::string &name) const { return !entries.empty() && entries.count(name) != 0; }
    };

    int work() const { return m_work.get(); }
    const Folder & final() const { return m_final; }
    const Folder &doublon() const { return m_doublon; }
    const Folder &tailleDifferente() const { return m_taille; }
    // Why no file can go into "final" whatever its name (FolderRefusal), or 0.
    int finalRefusal() const { return m_finalRefusal; }

    // The size of the regular file that holds name in "final", or nothing
    // when the entry is anything else. Asked only on a clash, and kept. Safe
    // to ask from any number of threads at once, as every const member is:
    // one listing serves a forecast that ends and the next one.
    std::optional<qint64> finalFileSize(const std::string &name) const;

private:
    UniqueFd m_work;
    Folder m_final;
    Folder m_doublon;
    Folder m_taille;
    int m_finalRefusal = 0;
    // The sizes asked for so far, shared by the forecasts that use this listing.
    mutable std::mutex m_finalSizesLock;
    mutable std::unordered_map<std::string, std::optional<qint64>> m_finalSizes;
};

// Why the forecast sends a row where it does; with the Destination, what a
// row's tool tip says (ForecastText).
using ForecastWhy = RouteCause;

// Where a renaming run would send each target row if it started now, worked
// out without changing anything on disk and without a system call per row:
// the names that the folders hold, the names that earlier rows of the same
// run take, and the names that FinalFileName refuses. Files are opened only
// where a clash is between two files of the same size, whose bytes decide
// between "doublon" and "TailleDifferente" as in the run. One entry per row,
// in the rows' order; a row that is not a target, or whose file would stay
// where it is, gets Stayed.
// With why, one ForecastWhy per row too.
std::vector<Destination> PredictDestinations(const ForecastFolders &folders, const std::vector<FileRow> &rows,
                                             const std::vector<int> &selectedRows, ProgressSink *progress = nullptr,
                                             std::vector<ForecastWhy> *why = nullptr);
// The same after reading the folders of workDir.
std::vector<Destination> PredictDestinations(const std::string &workDir, const std::vector<FileRow> &rows,
                                             const std::vector<int> &selectedRows, ProgressSink *progress = nullptr);

// What a run would do with rows[row], in a French sentence or two: the
// folder and full name it would go to and why, or why it would stay. Blanks
// at either end of the new name are marked, as they become part of it.
QString ForecastText(const ForecastFolders &folders, const std::vector<FileRow> &rows,
                     const std::vector<Destination> &destinations, int row, ForecastWhy why);
