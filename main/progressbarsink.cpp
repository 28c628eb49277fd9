#include "progressbarsink.h"

#include <QCoreApplication>
#include <QProgressBar>

#include <algorithm>

ProgressBarSink::ProgressBarSink(QProgressBar *bar, int eventIntervalMs)
    : m_bar(bar)
    , m_intervalMs(eventIntervalMs)
{
}

void ProgressBarSink::setMaximum(int maximum)
{
    // A range of 0..0 would turn QProgressBar into a "busy" animation; an
    // empty run shows an empty bar instead.
    m_bar->setRange(0, std::max(maximum, 1));
    keepResponsive();
}

void ProgressBarSink::setPosition(int position)
{
    // QProgressBar ignores a value outside its range; above the maximum the
    // bar is full.
    m_bar->setValue(std::clamp(position, m_bar->minimum(), m_bar->maximum()));
    keepResponsive();
}

void ProgressBarSink::keepResponsive()
{
    if (m_sinceEvents.isValid() && !m_sinceEvents.hasExpired(m_intervalMs))
        return;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_sinceEvents.start();
}
