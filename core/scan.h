#pragma once

#include "filerow.h"

#include <string>
#include <vector>

class ProgressSink;

// True for a name ending in ".kar", in any letter case.
bool HasKarExtension(std::string_view rawName);

// 0 when workDir is a folder that can be listed, otherwise the errno that
// stops it (ENOENT, ENOTDIR, EACCES…). ScanDirectory itself says nothing and
// gives no rows; callers that must tell the user why ask here.
int ListingError(const std::string &workDir);

// The catalogue of workDir: one row per eligible ".kar" file (a regular file,
// not hidden, writable by its owner; with skipRenamed, no "-" in its name),
// with the name proposed from its tags, sorted ascending by FileName. A
// folder that cannot be listed gives no rows.
// The heads are read on several threads when the folder holds many entries
// (readThreads 0), or on at most readThreads threads; the rows, their order,
// the progress positions and the bytes read are the same either way, and the
// progress is only ever reported on the calling thread.
std::vector<FileRow> ScanDirectory(const std::string &workDir, bool skipRenamed, ProgressSink *progress = nullptr,
                                   int readThreads = 0);
