// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/bufferedoutput.h"

#include "core/fullio.h"

#include <unistd.h>

#include <cerrno>

BufferedOutput::BufferedOutput(int fd, std::size_t capacity)
    : m_fd(fd)
    , m_capacity(capacity)
{
    m_buffer.reserve(capacity);
}

// The result of this last flush is lost: a caller that needs it calls flush() first.
BufferedOutput::~BufferedOutput()
{
    flush();
}

void BufferedOutput::write(QByteArrayView bytes)
{
    if (m_error)
        return;
    // An exact fit stays buffered: with 65530 of 65536 bytes held, 6 more wait, while 7 more send
    // the 65530 first, which keeps the order.
    if (m_buffer.size() + std::size_t(bytes.size()) > m_capacity) {
        drain(m_buffer.data(), m_buffer.size());
        m_buffer.clear();
        // A piece larger than the buffer goes out as it is.
        if (std::size_t(bytes.size()) > m_capacity) {
            drain(bytes.data(), std::size_t(bytes.size()));
            return;
        }
    }
    m_buffer.append(bytes.data(), std::size_t(bytes.size()));
}

bool BufferedOutput::flush()
{
    drain(m_buffer.data(), m_buffer.size());
    m_buffer.clear();
    return m_error == 0;
}

// After the first error nothing more is sent, so m_error keeps that errno.
void BufferedOutput::drain(const char *data, std::size_t size)
{
    if (m_error == 0)
        m_error = WriteFull(m_fd, data, size);
}
