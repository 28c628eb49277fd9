// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/terminalprogress.h"

#include "core/fullio.h"

#include <unistd.h>

namespace {

constexpr int BarWidth = 30;
// A few redraws a second: enough to see it move, too few to slow the work.
constexpr qint64 RedrawIntervalMs = 200;

} // namespace

TerminalProgress::TerminalProgress(int fd)
    : m_fd(fd)
    , m_active(::isatty(fd) == 1)
{ }

TerminalProgress::~TerminalProgress()
{
    finish();
}

void TerminalProgress::begin(const QString &label)
{
    finish();
    m_label = label;
    m_maximum = 0;
    m_position = 0;
}

void TerminalProgress::finish()
{
    if (m_shown)
        write("\r\x1b[K");
    m_shown = false;
}

void TerminalProgress::setMaximum(int maximum)
{
    m_maximum = maximum;
}

void TerminalProgress::setPosition(int position)
{
    m_position = position;
    if (!m_active || m_maximum <= 0)
        return;
    // The core puts the position back to 0 once an operation is over.
    if (position == 0 && m_shown) {
        finish();
        return;
    }
    if (!m_shown || position >= m_maximum || m_sinceDraw.hasExpired(RedrawIntervalMs))
        draw();
}

void TerminalProgress::draw()
{
    const int done = qBound(0, m_position, m_maximum);
    const int filled = int(qint64(done) * BarWidth / m_maximum);
    const QString line = QStringLiteral("\r%1 [%2%3] %4/%5\x1b[K")
                             .arg(m_label, QString(filled, u'#'), QString(BarWidth - filled, u' '))
                             .arg(done)
                             .arg(m_maximum);
    write(line.toUtf8());
    m_shown = true;
    m_sinceDraw.start();
}

void TerminalProgress::write(const QByteArray &bytes)
{
    // A progress line that cannot be drawn is no reason to stop.
    WriteFull(m_fd, bytes.constData(), std::size_t(bytes.size()));
}
