// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <string>

// A small file system of its own, made in an image file and mounted through
// a loop device (exFAT through FUSE, as sticks mostly are), for as long as the object lives. Needs root, the mkfs tool
// of the kind and loop devices; mounted() is false otherwise, and why() says
// what was missing.
class LoopMount
{
public:
    enum Kind { Ext4, ExFat };

    // The image and the mount point go in dir; options are mount's -o.
    LoopMount(const std::string &dir, Kind kind, const std::string &options = {});
    ~LoopMount();
    LoopMount(const LoopMount &) = delete;
    LoopMount &operator=(const LoopMount &) = delete;

    bool mounted() const { return m_mounted; }
    const QString &why() const { return m_why; }
    // The mount point, without a trailing "/".
    const std::string &path() const { return m_point; }

    // Unmounts and mounts the image again: what a machine does after a power
    // cut (ext4 replays its log). False, with why(), when either failed.
    bool remount();

private:
    bool mount();
    bool unmount();

    std::string m_image;
    std::string m_point;
    std::string m_options;
    Kind m_kind;
    bool m_mounted = false;
    QString m_why;
};
