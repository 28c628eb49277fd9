// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArrayView>

#include <string>

// Writes to a file descriptor through a buffer and remembers the first
// failure (a full disk, a closed pipe): what follows it is dropped, and the
// caller asks at the end whether everything went out.
class BufferedOutput
{
public:
    explicit BufferedOutput(int fd, std::size_t capacity = 1 << 16);
    ~BufferedOutput();
    BufferedOutput(const BufferedOutput &) = delete;
    BufferedOutput &operator=(const BufferedOutput &) = delete;

    void write(QByteArrayView bytes);
    void write(char c) { write(QByteArrayView(&c, 1)); }
    // Sends what is buffered; false once any write has failed.
    bool flush();
    // The errno of the first failed write, or 0.
    int error() const { return m_error; }

private:
    void drain(const char *data, std::size_t size);

    int m_fd;
    std::size_t m_capacity;
    std::string m_buffer;
    int m_error = 0;
};
