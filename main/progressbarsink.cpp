// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "main/progressbarsink.h"

#include <QCoreApplication>
#include <QEvent>
#include <QProgressBar>

#include <algorithm>

ProgressBarSink::ProgressBarSink(QProgressBar *bar, int eventIntervalMs)
    : m_bar(bar)
    , m_intervalMs(eventIntervalMs)
{ }

void ProgressBarSink::setMaximum(int maximum)
{
    // A range of 0..0 would turn QProgressBar into a "busy" animation; an
    // empty run shows an empty bar instead.
    m_bar->setRange(0, std::max(maximum, 1));
    m_pending = m_bar->value();
    keepResponsive();
}

void ProgressBarSink::setPosition(int position)
{
    // QProgressBar ignores a value outside its range; above the maximum the
    // bar is full.
    m_pending = std::clamp(position, m_bar->minimum(), m_bar->maximum());
    // Setting the bar costs microseconds (it may repaint at once); 100,000
    // rows would spend a third of a second on it. It is set when the window
    // is about to repaint, and always at the ends, so it never stays behind.
    if (m_pending == m_bar->minimum() || m_pending == m_bar->maximum())
        m_bar->setValue(m_pending);
    keepResponsive();
}

void ProgressBarSink::stillWorking()
{
    keepResponsive();
}

void ProgressBarSink::showNow()
{
    runEvents();
}

void ProgressBarSink::keepResponsive()
{
    if (m_sinceEvents.isValid() && !m_sinceEvents.hasExpired(m_intervalMs))
        return;
    runEvents();
}

void ProgressBarSink::runEvents()
{
    m_bar->setValue(m_pending);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // A repaint asked for while the events ran (the desktop showing a part
    // of the window again, a timer) would wait for the next turn, an
    // interval later: it is done now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    m_sinceEvents.start();
}
