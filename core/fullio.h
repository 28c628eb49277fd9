// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <sys/types.h>

#include <cstddef>

// Reads and writes that a signal does not cut short: a call interrupted
// before it moved a byte (EINTR) is made again.

// One read, retried while interrupted: the count read, or -1.
ssize_t ReadOnce(int fd, void *into, std::size_t size);

// Reads until size bytes are in, the file ends or a read fails. With
// offset >= 0 it reads from there and leaves the file's offset alone. The
// count read, or -1 when a read failed.
ssize_t ReadFull(int fd, void *into, std::size_t size, off_t offset = -1);

// Writes all of data: 0, or the errno of the write that failed (EIO for one
// that wrote nothing).
int WriteFull(int fd, const void *data, std::size_t size);
