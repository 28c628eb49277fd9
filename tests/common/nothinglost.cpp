// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/common/nothinglost.h"

#include "core/journal.h"

#include <QCryptographicHash>

#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <vector>

namespace {

// Compares snapshots of a tree from before and after a run and reports as faults the changes that
// the allowance does not cover. Files of the work folder are recognized by inode, so they can be
// followed to a new path. A first pass over the later snapshot places what it can, a second
// settles the names in "final", and the last loops look for what is missing. The passes share
// seen, which counts the places found for each original name and must end at one.
QByteArray Sha256(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

} // namespace

RunOutcome CheckNothingLost(const TreeSnapshot &before, const TreeSnapshot &after, const RunAllowance &allowance)
{
    RunOutcome outcome;
    QStringList &faults = outcome.faults;
    const std::string work = allowance.workDir + "/";
    const std::set<std::string> folders{work + "final", work + "doublon", work + "TailleDifferente"};
    // The run's journal is the one entry it adds beside the files.
    const std::string journal = work + JournalName;

    // The files of the work folder, by inode: a move keeps the inode. One
    // file may have several names there (a hard link); each is a file of its
    // own to account for.
    std::map<ino_t, std::set<std::string>> workFiles;
    std::set<std::string> workPaths;
    for (const auto &[path, entry] : before) {
        // Takes the direct entries of the work folder that are not folders. With "w/" as prefix,
        // "w/a.kar" counts, while "w/final/a.kar" has a further slash and does not.
        if (path.size() > work.size() && path.compare(0, work.size(), work) == 0 && entry.type != S_IFDIR
            && path.find('/', work.size()) == std::string::npos && path != journal) {
            workFiles[entry.inode].insert(path.substr(work.size()));
            workPaths.insert(path);
        }
    }
    std::map<std::string, int> seen;
    // Names of one file inside each tree.
    std::map<ino_t, nlink_t> namesBefore, namesAfter;
    for (const auto &[path, entry] : before)
        ++namesBefore[entry.inode];
    for (const auto &[path, entry] : after)
        ++namesAfter[entry.inode];
    // Names outside the trees are never touched: a run may only drop names
    // inside them.
    const auto namesElsewhereKept = [&](const TreeEntry &was, const TreeEntry &now) {
        // Links minus names seen in the tree are the names outside it. A file with 3 links and 2
        // names here has 1 elsewhere; if the run drops one name, 2 - 1 still gives 1.
        return now.links - namesAfter[now.inode] == was.links - namesBefore[was.inode];
    };
    const auto relative = [&](const std::string &path) {
        return path.compare(0, work.size(), work) == 0 ? path.substr(work.size()) : "../" + path;
    };
    // Each call adds to the count, so a name placed twice shows up at the end as present 2 times.
    const auto place = [&](const std::string &name, const std::string &path) {
        ++seen[name];
        outcome.whereabouts[name] = relative(path);
    };
    // New names of work files in "final": matched once the names that kept
    // their own (in the work folder, "doublon" and "TailleDifferente") are.
    std::vector<std::pair<std::string, const TreeEntry *>> inFinal;

    for (const auto &[path, entry] : after) {
        if (path == journal && entry.type == S_IFREG)
            continue;
        const auto old = before.find(path);
        // Folders are kept out of the match, as only files were gathered in workFiles.
        const auto names = entry.type == S_IFDIR ? workFiles.end() : workFiles.find(entry.inode);
        // Same path, inode and type: the entry did not move, and only its contents and links are
        // left to check.
        if (old != before.end() && old->second.inode == entry.inode && old->second.type == entry.type) {
            if (entry.type != S_IFDIR && !SameContents(old->second, entry))
                faults << QStringLiteral("changed: %1").arg(ShownPath(path));
            if (names == workFiles.end()) {
                // A file from outside the work folder may not gain or lose a link. Folders are
                // exempt, since their count can change with their subfolders.
                if (entry.links != old->second.links && entry.type != S_IFDIR)
                    faults << QStringLiteral("link count changed: %1").arg(ShownPath(path));
                continue;
            }
            if (!namesElsewhereKept(old->second, entry))
                faults << QStringLiteral("link count changed: %1").arg(ShownPath(path));
            // A name of the work folder that stayed; a second name the file
            // had elsewhere before the run is simply left alone.
            if (workPaths.count(path))
                place(path.substr(work.size()), path);
            continue;
        }
        // A file of the work folder at a path that is new or held something else before: it was
        // moved or linked here.
        if (names != workFiles.end()) {
            const std::size_t slash = path.rfind('/');
            const std::string folder = path.substr(0, slash);
            const std::string newName = path.substr(slash + 1);
            // Any of its old names would do, since they share one inode and so one size, content
            // and link count.
            const TreeEntry &was = before.at(work + *names->second.begin());
            if (!SameContents(was, entry))
                faults << QStringLiteral("bytes changed on the way: %1").arg(ShownPath(path));
            if (!namesElsewhereKept(was, entry))
                faults
                    << QStringLiteral("extra name left behind: %1 has %2 links").arg(ShownPath(path)).arg(entry.links);
            // The file is placed even when it breaks a rule, so that it is not reported as lost as
            // well.
            if (!folders.count(folder)) {
                place(*names->second.begin(), path);
                faults << QStringLiteral("moved out of bounds: %1 to %2")
                              .arg(ShownPath(*names->second.begin()), ShownPath(path));
            } else if (folder == work + "final") {
                inFinal.emplace_back(path, &entry);
            } else if (names->second.count(newName)) {
                // In "doublon" and "TailleDifferente" a file must keep one of the names it had.
                place(newName, path);
            } else {
                place(*names->second.begin(), path);
                faults << QStringLiteral("renamed outside final: %1 to %2")
                              .arg(ShownPath(*names->second.begin()), ShownPath(path));
            }
            continue;
        }
        // Files that another program adds during the run are expected, but must still hold the
        // bytes it wrote.
        if (const auto late = allowance.lateArrivals.find(path); late != allowance.lateArrivals.end()) {
            if (entry.type != S_IFREG || entry.sha256 != Sha256(late->second))
                faults << QStringLiteral("another program's file changed: %1").arg(ShownPath(path));
            continue;
        }
        // The run may create its three folders; one that replaced an earlier entry is reported
        // below.
        if (entry.type == S_IFDIR && folders.count(path) && old == before.end())
            continue;
        faults << (old == before.end() ? QStringLiteral("appeared: %1") : QStringLiteral("replaced: %1"))
                      .arg(ShownPath(path));
    }
    for (const auto &[path, entry] : inFinal) {
        const std::string newName = path.substr(path.rfind('/') + 1);
        const std::set<std::string> &names = workFiles.at(entry->inode);
        const auto allowed = std::find_if(names.begin(), names.end(), [&](const std::string &name) {
            const auto final = allowance.finalNames.find(name);
            // A name already placed is not used again. If hard links a.kar and b.kar become X.kar
            // and Y.kar, each path finds the one old name whose final name it bears.
            return !seen[name] && final != allowance.finalNames.end() && final->second == newName;
        });
        if (allowed != names.end()) {
            place(*allowed, path);
        } else {
            place(*names.begin(), path);
            faults << QStringLiteral("wrong name in final: %1 as %2").arg(ShownPath(*names.begin()), ShownPath(path));
        }
    }

    for (const auto &[path, entry] : before) {
        const auto now = after.find(path);
        if (path == journal)
            continue;
        // Files of the work folder may leave their path, so they are skipped here and judged by
        // their count below.
        if (!workPaths.count(path) && (now == after.end() || now->second.inode != entry.inode))
            faults << QStringLiteral("gone or replaced: %1").arg(ShownPath(path));
    }
    for (const auto &[inode, names] : workFiles) {
        for (const std::string &name : names) {
            // Zero places means that the file is gone, more than one that it was left in two
            // places under one original name.
            const int count = seen[name];
            if (count == 0)
                faults << QStringLiteral("lost: %1").arg(ShownPath(name));
            else if (count > 1)
                faults << QStringLiteral("present %1 times: %2").arg(count).arg(ShownPath(name));
        }
    }
    // The pass over the later snapshot cannot notice an arrival that has vanished, so its absence
    // is checked here.
    for (const auto &[path, bytes] : allowance.lateArrivals) {
        if (!after.count(path))
            faults << QStringLiteral("another program's file is gone: %1").arg(ShownPath(path));
    }
    return outcome;
}
