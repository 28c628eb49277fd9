// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/safety/runfixture.h"

#include "core/rename.h"

// Scans the work folder, places what between holds, then renames from the rows scanned earlier;
// CheckNothingLost compares the snapshots taken just before and after the renaming.
RunOutcome RunFixture::run(const std::map<std::string, QString> &edits, const std::vector<std::string> &selected,
                           FaultPlan plan, bool skipRenamed, const std::vector<Placed> &between)
{
    ScenarioRows scanned = ScanScenario(workDir(), edits, selected, skipRenamed);
    targets = scanned.targets;
    place(between);

    before = TakeSnapshot(root());
    {
        // This scope confines the plan to RenameFiles: the real calls are back before the second
        // snapshot.
        FaultInjection faults(std::move(plan));
        report = RenameFiles(workDir(), scanned.rows, scanned.selection);
    }
    after = TakeSnapshot(root());
    RunAllowance &allowance = scanned.allowance;
    finalNames = allowance.finalNames;
    for (const auto &[path, bytes] : lateArrivals)
        allowance.lateArrivals["work/" + path] = bytes;
    return CheckNothingLost(before, after, allowance);
}
