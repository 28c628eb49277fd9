#pragma once

#include <QByteArray>
#include <QStringList>

#include <sys/types.h>

#include <map>
#include <string>

// One entry of a folder tree as lstat and a full read see it.
struct TreeEntry
{
    mode_t type = 0; // S_IFREG, S_IFDIR, S_IFLNK…
    ino_t inode = 0;
    nlink_t links = 0;
    off_t size = 0;
    QByteArray sha256; // of the bytes of a file, or of a link's target
};

// Every entry below a root, by its path relative to the root ("a/b", raw
// bytes, no leading "/").
using TreeSnapshot = std::map<std::string, TreeEntry>;

TreeSnapshot TakeSnapshot(const std::string &root);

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

// Compares the trees before and after a run: every file of the work folder
// is present exactly once, byte-identical, in the work folder or directly
// in "final", "doublon" or "TailleDifferente" (under its own name in the
// last two), or under a second name it already had before the run; every
// other entry is untouched; nothing else has appeared.
RunOutcome CheckNothingLost(const TreeSnapshot &before, const TreeSnapshot &after, const RunAllowance &allowance);
