// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/common/treesnapshot.h"

#include "core/uniquefd.h"

#include <QCryptographicHash>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <utility>

namespace {

// Records a folder tree as a map from relative path to kind, inode, link count, size and hash, and
// lists how two such maps differ, so that a test can compare the tree before and after a run.
// TakeSnapshot opens the root and hands it to Walk, which calls itself for each subfolder and
// HashOf for the rest. Below the root, entries are reached through their open parent folder and
// links are recorded, not followed, which keeps the walk inside the tree.
QByteArray HashOf(int dirFd, const char *name, const struct stat &st)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (S_ISLNK(st.st_mode)) {
        std::array<char, 4096> target{};
        const ssize_t got = ::readlinkat(dirFd, name, target.data(), target.size());
        if (got >= 0)
            hash.addData(QByteArrayView(target.data(), got));
        return hash.result();
    }
    const UniqueFd fd(::openat(dirFd, name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    // A file that cannot be opened gets an empty array, which still differs from the 32-byte hash
    // of a file without bytes.
    if (!fd)
        return {};
    std::array<char, 65536> buffer;
    ssize_t got;
    while ((got = ::read(fd.get(), buffer.data(), buffer.size())) > 0)
        hash.addData(QByteArrayView(buffer.data(), got));
    return hash.result();
}

void Walk(UniqueFd dirFd, const std::string &prefix, TreeSnapshot &snapshot)
{
    // fdopendir takes the descriptor over only when it succeeds. Until then dirFd must keep it,
    // and afterwards closedir alone may close it.
    DIR *dir = ::fdopendir(dirFd.get());
    if (!dir)
        return;
    dirFd.release(); // the listing owns it now
    while (const dirent *entry = ::readdir(dir)) {
        const std::string name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        struct stat st = {};
        if (::fstatat(::dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        const std::string path = prefix + name;
        TreeEntry &e = snapshot[path];
        // Only the kind is kept: a change of permissions is not a difference.
        e.type = st.st_mode & S_IFMT;
        e.inode = st.st_ino;
        e.links = st.st_nlink;
        e.size = st.st_size;
        if (S_ISDIR(st.st_mode)) {
            UniqueFd sub(::openat(::dirfd(dir), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (sub)
                Walk(std::move(sub), path + "/", snapshot);
        } else {
            e.sha256 = HashOf(::dirfd(dir), name.c_str(), st);
        }
    }
    ::closedir(dir);
}

} // namespace

QString ShownPath(const std::string &path)
{
    return QString::fromLatin1(QByteArray::fromStdString(path).toPercentEncoding("/ -_.()"));
}

bool SameContents(const TreeEntry &a, const TreeEntry &b)
{
    return a.type == b.type && a.size == b.size && a.sha256 == b.sha256;
}

TreeSnapshot TakeSnapshot(const std::string &root)
{
    TreeSnapshot snapshot;
    UniqueFd fd(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd)
        Walk(std::move(fd), "", snapshot);
    return snapshot;
}

QStringList TreeDifferences(const TreeSnapshot &before, const TreeSnapshot &after, const std::set<std::string> &ignored)
{
    QStringList differences;
    for (const auto &[path, entry] : before) {
        // Paths are matched whole, so ignoring a folder does not ignore what lies in it.
        if (ignored.count(path))
            continue;
        const auto now = after.find(path);
        if (now == after.end()) {
            differences << QStringLiteral("gone: %1").arg(ShownPath(path));
            continue;
        }
        const TreeEntry &was = entry;
        const TreeEntry &is = now->second;
        // The inode tells a file replaced by an identical copy from one left alone. A folder's
        // size and links are not compared, as they may change when entries come and go, and those
        // are reported themselves.
        if (was.type != is.type || was.inode != is.inode)
            differences << QStringLiteral("another entry: %1").arg(ShownPath(path));
        else if (is.type != S_IFDIR && (!SameContents(was, is) || was.links != is.links))
            differences << QStringLiteral("changed: %1").arg(ShownPath(path));
    }
    for (const auto &[path, entry] : after) {
        if (!ignored.count(path) && !before.count(path))
            differences << QStringLiteral("appeared: %1").arg(ShownPath(path));
    }
    return differences;
}
