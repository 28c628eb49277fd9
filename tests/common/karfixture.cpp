#include "tests/common/karfixture.h"

#include <fcntl.h>
#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

namespace KarFixture {

QByteArray TextEvent(const QByteArray &text)
{
    QByteArray event("\x00\xFF\x01", 3);
    event.append(char(quint8(text.size())));
    event.append(text);
    return event;
}

QByteArray KarFile(const QList<QByteArray> &texts, int minSize)
{
    QByteArray track = TextEvent("@KMIDI KARAOKE FILE");
    for (const QByteArray &text : texts)
        track.append(TextEvent(text));
    track.append(QByteArray("\x00\xFF\x2F\x00", 4));

    QByteArray file("MThd\x00\x00\x00\x06\x00\x01\x00\x01\x00\x60", 14);
    file.append("MTrk");
    const quint32 length = quint32(track.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        file.append(char((length >> shift) & 0xFF));
    file.append(track);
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
    const std::string path = dir + "/" + rawName;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && written;
}

QByteArray ReadFile(const std::string &dir, const std::string &rawName)
{
    const std::string path = dir + "/" + rawName;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray bytes("");
    char buffer[65536];
    ssize_t got;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, got);
    ::close(fd);
    return bytes;
}

TempDir::TempDir()
{
    const char *base = ::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/tunabel-test-XXXXXX";
    if (::mkdtemp(pattern.data()))
        m_path = pattern;
}

TempDir::~TempDir()
{
    if (!m_path.empty())
        RemoveTree(m_path);
}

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
