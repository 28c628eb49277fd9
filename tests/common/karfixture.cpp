// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/common/karfixture.h"

#include "core/uniquefd.h"

#include <fcntl.h>
#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

namespace KarFixture {

namespace {

// Builds small MIDI files in memory and writes them into folders that clean up after themselves.
// Texts become meta events and events a track; the head is made only then, because it declares the
// track's length. Song rests on KarFile, WriteFile on WriteFileAt, and TempDir on RemoveTree.
void AppendBigEndian(QByteArray &out, quint32 value, int bytes)
{
    // Highest byte first: 96 in two bytes gives 00 60.
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        out.append(char((value >> shift) & 0xFF));
}

} // namespace

QByteArray TextEvent(const QByteArray &text)
{
    return MetaEvent(0x01, text);
}

QByteArray MetaEvent(quint8 type, const QByteArray &text, quint8 delta)
{
    QByteArray event;
    event.append(char(delta));
    event.append('\xFF');
    event.append(char(type));
    // One byte of a MIDI variable-length number reaches 127, so the text must stay below 128
    // bytes.
    event.append(char(quint8(text.size())));
    event.append(text);
    return event;
}

QByteArray MidiFile(const QList<QByteArray> &tracks)
{
    QByteArray file;
    for (const QByteArray &events : tracks) {
        // The explicit 4 is needed: the literal starts with a zero byte, which would otherwise end
        // the string.
        const QByteArray track = events + QByteArray("\x00\xFF\x2F\x00", 4);
        if (file.isEmpty()) {
            // MidiHead already writes the first "MTrk"; later tracks need their own.
            file = MidiHead(int(tracks.size()), quint32(track.size()));
        } else {
            file.append("MTrk");
            AppendBigEndian(file, quint32(track.size()), 4);
        }
        file.append(track);
    }
    return file;
}

QByteArray MidiHead(int tracks, quint32 firstTrackLength)
{
    QByteArray head("MThd");
    AppendBigEndian(head, 6, 4); // the header's length
    AppendBigEndian(head, 1, 2); // format 1: tracks played together
    AppendBigEndian(head, quint32(tracks), 2);
    AppendBigEndian(head, 96, 2);
    head.append("MTrk");
    AppendBigEndian(head, firstTrackLength, 4);
    return head;
}

QByteArray KarFile(const QList<QByteArray> &texts, int minSize)
{
    QByteArray track = TextEvent("@KMIDI KARAOKE FILE");
    for (const QByteArray &text : texts)
        track.append(TextEvent(text));
    track.append(QByteArray("\x00\xFF\x2F\x00", 4));

    QByteArray file = MidiHead(1, quint32(track.size()));
    file.append(track);
    // The filler follows the track and is not in its declared length: a song of 71 bytes gets 129
    // more to reach 200.
    if (file.size() < minSize)
        file.append(QByteArray(minSize - file.size(), '\x55'));
    return file;
}

QByteArray Song(const QByteArray &title, const QByteArray &performer, int minSize)
{
    QList<QByteArray> texts{"@T" + title};
    if (!performer.isEmpty())
        texts.append("@T" + performer);
    return KarFile(texts, minSize);
}

bool WriteFile(const std::string &dir, const std::string &rawName, const QByteArray &bytes)
{
    return WriteFileAt(AT_FDCWD, dir + "/" + rawName, bytes);
}

bool WriteFileAt(int dirFd, const std::string &name, const QByteArray &bytes)
{
    // O_EXCL refuses a name already taken, even by a dangling link.
    const int fd = ::openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    // close comes first in the test, so the descriptor is released even after a short write.
    return ::close(fd) == 0 && written;
}

QByteArray ReadFile(const std::string &dir, const std::string &rawName)
{
    const std::string path = dir + "/" + rawName;
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd)
        return {};
    // Empty but not null, which tells an empty file from an unreadable one.
    QByteArray bytes("");
    char buffer[65536];
    ssize_t got;
    while ((got = ::read(fd.get(), buffer, sizeof buffer)) > 0)
        bytes.append(buffer, got);
    return bytes;
}

TempDir::TempDir()
{
    const char *base = ::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/tunabel-test-XXXXXX";
    // mkdtemp fills in the X's in place. On failure m_path stays empty: isValid() is false and the
    // destructor removes nothing.
    if (::mkdtemp(pattern.data()))
        m_path = pattern;
}

TempDir::~TempDir()
{
    if (!m_path.empty())
        RemoveTree(m_path);
}

// FTW_DEPTH visits contents before their folder, which must be empty to be removed. Returning 0
// keeps the walk going after a failed removal.
void RemoveTree(const std::string &path)
{
    ::nftw(
        path.c_str(),
        [](const char *entry, const struct stat *, int, struct FTW *) {
            ::remove(entry);
            return 0;
        },
        16, FTW_DEPTH | FTW_PHYS);
}

} // namespace KarFixture
