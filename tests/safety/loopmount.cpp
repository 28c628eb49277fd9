// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/safety/loopmount.h"

#include <QProcess>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Makes a disk image, formats it and mounts it by running the system's own tools, each through
// RunTool, whose empty result means success. The constructor stops at the first step that fails
// and leaves the reason in m_why, so the object exists even when nothing is mounted. From then on
// m_mounted decides whether remount and the destructor have anything to do.
QString Tool(const char *name)
{
    const QString tool = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (!tool.isEmpty())
        return tool;
    return QStandardPaths::findExecutable(QString::fromLatin1(name),
                                          {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
}

// Runs a tool to its end; empty when it succeeded, else what it said.
QString RunTool(const char *name, const QStringList &arguments)
{
    const QString tool = Tool(name);
    if (tool.isEmpty())
        return QStringLiteral("%1 is not installed").arg(QString::fromLatin1(name));
    QProcess process;
    // The tools put their complaints on standard error; merged, they reach the message below.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(tool, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("%1 failed: %2")
            .arg(QString::fromLatin1(name), QString::fromLocal8Bit(process.readAll()).trimmed());
    return {};
}

} // namespace

LoopMount::LoopMount(const std::string &dir, Kind kind, const std::string &options)
    : m_image(dir + "/disk.img")
    , m_point(dir + "/mnt")
    , m_options(options)
    , m_kind(kind)
{
    if (::geteuid() != 0) {
        m_why = QStringLiteral("mounting a file system needs root");
        return;
    }
    if (::access("/dev/loop-control", F_OK) != 0) {
        m_why = QStringLiteral("no loop devices here (/dev/loop-control)");
        return;
    }
    const int image = ::open(m_image.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // The file grows to 48 << 20 = 50331648 bytes without any being written, so the image starts
    // out sparse.
    const bool sized = image >= 0 && ::ftruncate(image, 48 << 20) == 0;
    if (image >= 0)
        ::close(image);
    if (!sized) {
        m_why = QStringLiteral("the disk image cannot be made");
        return;
    }
    const QString imagePath = QString::fromStdString(m_image);
    m_why = kind == Ext4 ? RunTool("mkfs.ext4", {QStringLiteral("-q"), QStringLiteral("-F"), imagePath})
                         : RunTool("mkfs.exfat", {imagePath});
    if (!m_why.isEmpty())
        return;
    ::mkdir(m_point.c_str(), 0755);
    // The result of mkdir is not looked at: a mount point that is missing makes mount fail here,
    // with its message in m_why.
    m_mounted = mount();
}

LoopMount::~LoopMount()
{
    // A mount still in use refuses a plain umount; -l detaches it from the tree now and finishes
    // once it is free.
    if (m_mounted && !unmount())
        RunTool("umount", {QStringLiteral("-l"), QString::fromStdString(m_point)});
}

bool LoopMount::mount()
{
    // Options "ro" give "loop,ro"; without options it is plain "loop", with no trailing comma.
    QStringList arguments{
        QStringLiteral("-o"),
        QStringLiteral("loop")
            + (m_options.empty() ? QString() : QStringLiteral(",") + QString::fromStdString(m_options)),
        QString::fromStdString(m_image), QString::fromStdString(m_point)};
    // exFAT as most systems mount a stick: through FUSE.
    if (m_kind == ExFat)
        arguments << QStringLiteral("-t") << QStringLiteral("exfat-fuse");
    m_why = RunTool("mount", arguments);
    return m_why.isEmpty();
}

bool LoopMount::unmount()
{
    m_why = RunTool("umount", {QString::fromStdString(m_point)});
    return m_why.isEmpty();
}

bool LoopMount::remount()
{
    if (!m_mounted)
        return false;
    // m_mounted stays true when this fails, so the destructor tries again.
    if (!unmount())
        return false;
    m_mounted = mount();
    return m_mounted;
}
