// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/safety/nothinglost.h"

#include "core/journal.h"

#include <QCryptographicHash>

#include <sys/stat.h>

#include <set>

namespace {

// Judges a run by comparing two snapshots, following the files of the work folder by inode and
// other entries by path. A first pass over the old tree collects the work files, a pass over the
// new tree sorts each entry into stayed, moved, expected or wrong, and the last passes look for
// what is missing. Faults pile up rather than stopping the check, so one mishap can be reported
// more than once.
QByteArray Sha256(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

} // namespace

RunOutcome CheckNothingLost(const TreeSnapshot &before, const TreeSnapshot &after, const RunAllowance &allowance)
{
    RunOutcome outcome;
    QStringList &faults = outcome.faults;
    // The slash keeps a neighbour out: with "work" as the folder, "work2/a.kar" does not begin
    // with "work/".
    const std::string work = allowance.workDir + "/";
    const std::set<std::string> folders{work + "final", work + "doublon", work + "TailleDifferente"};
    // The run's journal is the one entry it adds beside the files.
    const std::string journal = work + JournalName;

    // The files of the work folder, by inode: a move keeps the inode.
    std::map<ino_t, std::string> workFiles;
    std::set<std::string> workPaths;
    for (const auto &[path, entry] : before) {
        // Only direct children count: "work/a.kar" is a work file, while "work/final/b.kar" was
        // already there and must not move.
        if (path.size() > work.size() && path.compare(0, work.size(), work) == 0 && entry.type != S_IFDIR
            && path.find('/', work.size()) == std::string::npos && path != journal) {
            workFiles[entry.inode] = path.substr(work.size());
            workPaths.insert(path);
        }
    }
    std::map<std::string, int> seen;
    // Names of one file inside each tree: a work file may have a second name
    // already (a move cut short between its link and its unlink).
    std::map<ino_t, nlink_t> namesBefore, namesAfter;
    for (const auto &[path, entry] : before)
        ++namesBefore[entry.inode];
    for (const auto &[path, entry] : after)
        ++namesAfter[entry.inode];
    // Names outside the trees are never touched: a run may only drop names
    // inside them.
    const auto namesElsewhereKept = [&](const TreeEntry &was, const TreeEntry &now) {
        // The link count minus the names seen in the tree gives the names outside it. A file cut
        // short between link and unlink has 2 links and 2 names, so 0; once one name is dropped it
        // has 1 and 1, still 0.
        return now.links - namesAfter[now.inode] == was.links - namesBefore[was.inode];
    };
    const auto relative = [&](const std::string &path) {
        // "work/final/a.kar" becomes "final/a.kar", and "other/b.kar" becomes "../other/b.kar".
        return path.compare(0, work.size(), work) == 0 ? path.substr(work.size()) : "../" + path;
    };

    for (const auto &[path, entry] : after) {
        // Only a regular file passes as the journal; a folder or link at that path goes through
        // the checks below.
        if (path == journal && entry.type == S_IFREG)
            continue;
        const auto old = before.find(path);
        if (old != before.end() && old->second.inode == entry.inode && old->second.type == entry.type) {
            if (entry.type != S_IFDIR && !SameContents(old->second, entry))
                faults << QStringLiteral("changed: %1").arg(ShownPath(path));
            const auto w = entry.type == S_IFDIR ? workFiles.end() : workFiles.find(entry.inode);
            if (w == workFiles.end()) {
                // Other files must keep their exact link count. Folders are exempt, as a new
                // subfolder can raise theirs.
                if (entry.links != old->second.links && entry.type != S_IFDIR)
                    faults << QStringLiteral("link count changed: %1").arg(ShownPath(path));
                continue;
            }
            ++seen[w->second];
            outcome.whereabouts[w->second] = relative(path);
            if (!namesElsewhereKept(before.at(work + w->second), entry))
                faults << QStringLiteral("link count changed: %1").arg(ShownPath(path));
            continue;
        }
        // Folders are left out because a new one may get the inode number of a deleted file, which
        // would then pass for moved instead of lost.
        const auto moved = entry.type == S_IFDIR ? workFiles.end() : workFiles.find(entry.inode);
        if (moved != workFiles.end()) {
            const std::string &name = moved->second;
            ++seen[name];
            const std::size_t slash = path.rfind('/');
            const std::string folder = path.substr(0, slash);
            const std::string newName = path.substr(slash + 1);
            outcome.whereabouts[name] = relative(path);
            // The parent must be one of the three folders itself, so "work/final/sub/a.kar" is out
            // of bounds. A path without a slash yields itself as the folder and fails too.
            if (!folders.count(folder))
                faults << QStringLiteral("moved out of bounds: %1 to %2").arg(ShownPath(name), ShownPath(path));
            else if (folder != work + "final" && newName != name)
                faults << QStringLiteral("renamed outside final: %1 to %2").arg(ShownPath(name), ShownPath(path));
            else if (folder == work + "final") {
                const auto allowed = allowance.finalNames.find(name);
                // A name missing from finalNames is as wrong here as a different one.
                if (allowed == allowance.finalNames.end() || allowed->second != newName)
                    faults << QStringLiteral("wrong name in final: %1 as %2").arg(ShownPath(name), ShownPath(path));
            }
            const TreeEntry &was = before.at(work + name);
            if (!SameContents(was, entry))
                faults << QStringLiteral("bytes changed on the way: %1").arg(ShownPath(name));
            if (!namesElsewhereKept(was, entry))
                faults
                    << QStringLiteral("extra name left behind: %1 has %2 links").arg(ShownPath(path)).arg(entry.links);
            continue;
        }
        if (const auto late = allowance.lateArrivals.find(path); late != allowance.lateArrivals.end()) {
            if (entry.type != S_IFREG || entry.sha256 != Sha256(late->second))
                faults << QStringLiteral("another program's file changed: %1").arg(ShownPath(path));
            continue;
        }
        // The run may create its three folders, but not put one where something else stood before.
        if (entry.type == S_IFDIR && folders.count(path) && old == before.end())
            continue;
        faults << (old == before.end() ? QStringLiteral("appeared: %1") : QStringLiteral("replaced: %1"))
                      .arg(ShownPath(path));
    }

    for (const auto &[path, entry] : before) {
        const auto now = after.find(path);
        if (path == journal)
            continue;
        // Work files are left to the count below, since they may leave their path; everything else
        // must still be there with the same inode.
        if (!workPaths.count(path) && (now == after.end() || now->second.inode != entry.inode))
            faults << QStringLiteral("gone or replaced: %1").arg(ShownPath(path));
    }
    for (const auto &[inode, name] : workFiles) {
        // A file met nowhere in the new tree has no entry yet, and the lookup gives it 0.
        const int count = seen[name];
        if (count == 0)
            faults << QStringLiteral("lost: %1").arg(ShownPath(name));
        else if (count > 1)
            faults << QStringLiteral("present %1 times: %2").arg(count).arg(ShownPath(name));
    }
    for (const auto &[path, bytes] : allowance.lateArrivals) {
        if (!after.count(path))
            faults << QStringLiteral("another program's file is gone: %1").arg(ShownPath(path));
    }
    return outcome;
}
