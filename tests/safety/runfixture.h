// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/rename.h"
#include "tests/common/nothinglost.h"
#include "tests/common/routingscenarios.h"
#include "tests/safety/faultinjection.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <set>
#include <string>
#include <vector>

// Runs a renaming run of a ScenarioTree's work folder under faults.
class RunFixture : public ScenarioTree
{
public:
    using Kind = PlacedKind;
    using Placed = ::Placed;

    using ScenarioTree::ScenarioTree;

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
};
