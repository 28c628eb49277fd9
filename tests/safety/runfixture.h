// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/rename.h"
#include "tests/safety/faultinjection.h"
#include "tests/safety/nothinglost.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <set>
#include <string>
#include <vector>

// Builds a small tree for a renaming run and runs it under faults:
//   root/work/        the work folder, with a subfolder "sub" and a "notes.txt"
//   root/outside/     a sibling folder that no run may touch
class RunFixture
{
public:
    enum class Kind { File, Folder, Link, HardLink, Remove };
    // An entry put in place, its path relative to the work folder
    // ("../outside/x" lies outside it). A link's bytes are its target; a
    // hard link's, the path of the file it names too.
    struct Placed
    {
        std::string path;
        QByteArray bytes;
        Kind kind = Kind::File;
    };

    // root is a folder that removes itself, whatever its names' bytes
    // (KarFixture::TempDir).
    explicit RunFixture(const std::string &root);
    RunFixture(const RunFixture &) = delete;
    RunFixture &operator=(const RunFixture &) = delete;

    const std::string &work() const { return m_work; }
    bool place(const std::vector<Placed> &entries) const;

    // Scans, applies the edits (raw name → FinalName) and the selection (raw
    // names; none: every row), runs `between`, then renames under the plan
    // and checks the trees. lateArrivals: files (relative to the work folder)
    // that another program is expected to leave.
    RunOutcome run(const std::map<std::string, QString> &edits, const std::vector<std::string> &selected,
                   FaultPlan plan, bool skipRenamed = false, const std::vector<Placed> &between = {});

    // Files that another program wrote during the run, relative to the root.
    std::map<std::string, QByteArray> lateArrivals;
    // What the last run was asked to move (raw names) and what it said it did.
    std::set<std::string> targets;
    RenameReport report;
    // The trees around the last run, and the name each target may take in "final".
    TreeSnapshot before;
    TreeSnapshot after;
    std::map<std::string, std::string> finalNames;

private:
    std::string m_root;
    std::string m_work;
};
