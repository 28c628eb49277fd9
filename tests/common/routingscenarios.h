// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/filerow.h"
#include "core/rename.h"
#include "tests/common/karfixture.h"
#include "tests/common/nothinglost.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Where files are put before a renaming run, and where each must end: one
// table that the run, its forecast and the fault matrix all go through.

enum class PlacedKind {
    File,
    Folder,
    Link,
    HardLink,
    Remove,
    // New bytes written into a file already there: the same file (inode),
    // other contents, as an editor that saves in place leaves it.
    Overwrite,
};

// An entry put in place, its path relative to the work folder ("../outside/x"
// lies outside it). A link's bytes are its target; a hard link's, the path of
// the file it names too.
struct Placed
{
    std::string path;
    QByteArray bytes;
    PlacedKind kind = PlacedKind::File;
};

// A small tree for a renaming run:
//   root/work/        the work folder, with a subfolder "sub" and a "notes.txt"
//   root/outside/     a sibling folder that no run may touch
class ScenarioTree
{
public:
    // root is a folder that removes itself, whatever its names' bytes
    // (KarFixture::TempDir).
    explicit ScenarioTree(const std::string &root);
    ScenarioTree(const ScenarioTree &) = delete;
    ScenarioTree &operator=(const ScenarioTree &) = delete;

    const std::string &root() const { return m_root; }
    // The work folder, without a trailing "/".
    const std::string &work() const { return m_work; }
    // The same with it, as the scan and the run take it.
    std::string workDir() const { return m_work + "/"; }
    bool place(const std::vector<Placed> &entries) const;

private:
    std::string m_root;
    std::string m_work;
};

// The rows a scan of the work folder gives, with the user's edits and
// selection applied.
struct ScenarioRows
{
    std::vector<FileRow> rows;
    // Indexes of the selected rows; none: every row is a target.
    std::vector<int> selection;
    // The raw names of the target rows.
    std::set<std::string> targets;
    // What the run may do with them: the work folder is "work" below the
    // root, and each target may take its own final name in "final".
    RunAllowance allowance;
};

// Scans workDir, applies edits (raw name → FinalName) and selects the rows
// whose raw names are listed (none: every row).
ScenarioRows ScanScenario(const std::string &workDir, const std::map<std::string, QString> &edits,
                          const std::vector<std::string> &selected, bool skipRenamed = false);

// One placed-file scenario.
struct RoutingScenario
{
    // Put in place before the scan, relative to the work folder.
    std::vector<Placed> files;
    // FinalName typed by the user, by raw name.
    std::map<std::string, QString> edits;
    // Raw names of the selected rows; none: every row.
    std::vector<std::string> selected;
    // Done between the scan and the run.
    std::vector<Placed> afterScan;
    // Where every scanned file ends, relative to the work folder: its own
    // name when it stays, "final/…", "doublon/…" or "TailleDifferente/…",
    // "" when it is gone before the run reaches it.
    std::map<std::string, std::string> expected;
    // The errors the run gives for the files that stay, in the order met.
    std::vector<int> causes;
};

// Every scenario that needs no fault put in the way, by row name.
const std::vector<std::pair<QByteArray, RoutingScenario>> &RoutingScenarios();

// The scenario of that name; it must be in the table.
const RoutingScenario &RoutingScenarioNamed(const QByteArray &name);

// Where a path relative to the work folder lies.
Destination DestinationOf(const std::string &where);

// The counts a run's report must give for the targets, from where they
// ended (RunOutcome::whereabouts): a file not found anywhere has vanished.
RenameReport CountedReport(const std::map<std::string, std::string> &whereabouts, const std::set<std::string> &targets);

Q_DECLARE_METATYPE(RoutingScenario)

// The column "scenario" and one row per scenario of the table, for a test's
// _data function.
void AddRoutingScenarioRows();

// The temporary folder of a ScenarioRun, made before its tree.
struct ScenarioRoot
{
    KarFixture::TempDir dir;
};

// One scenario run as the window runs it, in a temporary folder of its own:
// its files placed, scanned, edited and selected, changed after the scan,
// then renamed.
class ScenarioRun : private ScenarioRoot, public ScenarioTree
{
public:
    explicit ScenarioRun(const RoutingScenario &scenario);

    // Whether the folder could be made and every entry put in place.
    bool isReady() const { return m_ready; }
    // Renames the scanned rows' files and checks the trees around the run.
    RunOutcome run();
    // Every difference between the tree then and now, the journal left out.
    QStringList changedSince(const TreeSnapshot &then) const;

    ScenarioRows scanned;
    // The trees just before and after the run, and what it said it did.
    TreeSnapshot before;
    TreeSnapshot after;
    RenameReport report;

private:
    bool m_ready = false;
};

// Checks the outcome of a run against the place expected for each file and
// the errors expected, with the report saying what the tree shows (for the
// targets) and why files stayed. A failure ends the calling test function
// when it checks QTest::currentTestFailed().
void CheckRun(const std::map<std::string, std::string> &expected, const std::vector<int> &causes,
              const RunOutcome &outcome, const RenameReport &report, const std::set<std::string> &targets);
