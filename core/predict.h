#pragma once

#include "filerow.h"
#include "rename.h"

#include <string>
#include <vector>

class ProgressSink;

// Where a renaming run over workDir would send each target row if it started
// now, worked out without changing anything on disk: from the names already
// in "final", "doublon" and "TailleDifferente" and the sizes found there
// (lstat), the names that earlier rows of the same run take, and the names
// that FinalFileName refuses. One entry per row, in the rows' order; a row
// that is not a target, or whose file would stay where it is, gets Stayed.
std::vector<Destination> PredictDestinations(const std::string &workDir, const std::vector<FileRow> &rows,
                                             const std::vector<int> &selectedRows,
                                             ProgressSink *progress = nullptr);
