// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench/floors.h"

#include <QSet>

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

// Runs bare loops of system calls, searches, a sort and a hash set for the benchmarks to time
// against. The functions share no state and can be called in any order. The two that take a folder
// path return -1 when it cannot be opened and skip entries that do not open.
long long FloorScan(const std::string &folder)
{
    DIR *dir = ::opendir(folder.c_str());
    if (!dir)
        return -1;
    long long total = 0;
    char head[2024];
    while (const dirent *entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        const int fd = ::openat(::dirfd(dir), entry->d_name, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        total += ::read(fd, head, sizeof head);
        ::close(fd);
    }
    ::closedir(dir);
    return total;
}

long long FloorReadAndName(const std::string &folder, const std::vector<std::string> &rawNames, std::size_t readSize,
                           std::vector<QString> &names)
{
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return -1;
    std::vector<char> buffer(readSize);
    long long total = 0;
    // Slot i belongs to rawNames[i]; a file that is skipped leaves its slot as it was, which may
    // be a name from an earlier call.
    names.resize(rawNames.size());
    for (std::size_t i = 0; i < rawNames.size(); ++i) {
        const int fd = ::openat(dirFd, rawNames[i].c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        ::close(fd);
        if (got <= 0)
            continue;
        total += got;
        // Latin-1 maps each byte to one character: 5000 bytes read give 40 characters, 12 give 12.
        names[i] = QString::fromLatin1(buffer.data(), qsizetype(std::min<ssize_t>(got, 40)));
    }
    ::close(dirFd);
    return total;
}

void FloorSort(std::vector<std::string> &texts)
{
    std::sort(texts.begin(), texts.end(),
              [](const std::string &a, const std::string &b) { return std::strcmp(a.c_str(), b.c_str()) < 0; });
}

int FloorIndexOf(const std::vector<QString> &texts, const QString &needle)
{
    // Counts texts, not occurrences: "a-b-c" adds one for "-".
    int hits = 0;
    for (const QString &text : texts)
        hits += text.indexOf(needle, 0, Qt::CaseInsensitive) >= 0;
    return hits;
}

int FloorRename(int fromFd, const std::vector<std::string> &names, int toFd, const std::vector<std::string> &newNames)
{
    int moved = 0;
    // newNames needs at least as many entries as names. A target that already exists makes the
    // call fail and is not counted.
    for (std::size_t i = 0; i < names.size(); ++i)
        moved += ::renameat2(fromFd, names[i].c_str(), toFd, newNames[i].c_str(), RENAME_NOREPLACE) == 0;
    return moved;
}

int FloorHashSet(const std::vector<QString> &texts)
{
    QSet<QString> seen;
    seen.reserve(qsizetype(texts.size()));
    int repeated = 0;
    for (const QString &text : texts) {
        const auto before = seen.size();
        seen.insert(text);
        // An unchanged size means the text was already in the set: "a", "b", "a", "a" gives 2.
        repeated += seen.size() == before;
    }
    return repeated;
}
