// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/filerow.h"

#include <QString>

#include <string>
#include <vector>

class ProgressSink;

// True for a name ending in ".kar", in any letter case.
bool HasKarExtension(std::string_view rawName);

// 0 when workDir is a folder that can be listed, otherwise the errno that
// stops it (ENOENT, ENOTDIR, EACCES…). ScanDirectory itself says nothing and
// gives no rows; callers that must tell the user why ask here.
int ListingError(const std::string &workDir);
// What ListingError's answer means, in a few words for the user.
QString ListingErrorText(int error);

// How a scan reads the heads. The rows, their order, the progress positions
// and the bytes read are the same whatever it says, and the progress is only
// ever reported on the calling thread.
struct ScanReading
{
    // 0: one thread for a few files, several for many; 1: the calling
    // thread alone, one file after the other; more: that many threads
    // read, beside the calling one, which reports.
    int threads = 0;
    // Batches each thread's reads through io_uring where the system has it.
    bool batched = true;
};

// The catalogue of workDir: one row per eligible ".kar" file (a regular file,
// not hidden, writable by its owner; with skipRenamed, no "-" in its name),
// with the name proposed from its tags, sorted ascending by FileName. A
// folder that cannot be listed gives no rows.
std::vector<FileRow> ScanDirectory(const std::string &workDir, bool skipRenamed, ProgressSink *progress = nullptr,
                                   const ScanReading &reading = {});
