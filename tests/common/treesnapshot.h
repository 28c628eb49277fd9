// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <map>
#include <set>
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

// Every difference between two trees, one line each: an entry that appeared,
// went, or is not the same (kind, inode, link count, bytes; a folder by its
// kind and inode alone). Paths in `ignored` are left out.
QStringList TreeDifferences(const TreeSnapshot &before, const TreeSnapshot &after,
                            const std::set<std::string> &ignored = {});

// Whether two entries are of one kind and hold the same bytes (a link: the
// same target).
bool SameContents(const TreeEntry &a, const TreeEntry &b);

// A path of a snapshot as a failure message shows it: percent-encoded but
// for letters, digits and "/ -_.()".
QString ShownPath(const std::string &path);
