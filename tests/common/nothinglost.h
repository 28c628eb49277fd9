// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "tests/common/treesnapshot.h"

#include <QByteArray>
#include <QStringList>

#include <map>
#include <string>

// What a renaming run of one work folder may do beyond moving its files.
struct RunAllowance
{
    // The work folder, relative to the snapshot root.
    std::string workDir;
    // Files that another program put in place during the run: path relative
    // to the root, and their bytes. They must be there, unchanged, afterwards.
    std::map<std::string, QByteArray> lateArrivals;
    // For each work file (its raw name), the one name it may take in
    // "final"; a file missing here may not land in "final" at all.
    std::map<std::string, std::string> finalNames;
};

struct RunOutcome
{
    // Every way the run broke the rule that no file is ever lost.
    QStringList faults;
    // Where each work file ended, relative to the work folder: its own name
    // when it stayed, "final/…", "doublon/…" or "TailleDifferente/…"
    // ("../…" when it left the work folder).
    std::map<std::string, std::string> whereabouts;
};

// Compares the trees before and after a run: every name of the work folder
// (a file with two names there is two files to account for) is present
// exactly once, byte-identical, in the work folder or directly in "final",
// "doublon" or "TailleDifferente" (under its own name in the last two); a
// second name that a file had elsewhere before the run is left as it was and
// counts for nothing; every other entry is untouched; nothing else has appeared.
RunOutcome CheckNothingLost(const TreeSnapshot &before, const TreeSnapshot &after, const RunAllowance &allowance);
