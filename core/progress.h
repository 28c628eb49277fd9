// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <algorithm>
#include <cstdint>

// Where a long operation reports how far it has gone. The window shows it in
// its progress bar; the command line on the terminal; tests record it.
class ProgressSink
{
public:
    virtual ~ProgressSink() = default;
    virtual void setMaximum(int maximum) = 0;
    virtual void setPosition(int position) = 0;
    // The operation goes on without a step to count (a long listing, a wait
    // for the disk): a sink that keeps a window painting gets its chance.
    virtual void stillWorking() { }
};

// One part of a longer operation: its positions 0 … its own maximum reach the
// sink as from … to, so that the parts of an operation fill one bar in turn.
// Its maximum never reaches the sink; a part without steps is at its end.
class ProgressPart final : public ProgressSink
{
public:
    ProgressPart(ProgressSink *sink, int from, int to)
        : m_sink(sink)
        , m_from(from)
        , m_to(to)
    { }

    void setMaximum(int maximum) override { m_maximum = maximum; }
    void setPosition(int position) override
    {
        if (!m_sink)
            return;
        if (m_maximum <= 0) {
            m_sink->setPosition(m_to);
            return;
        }
        const std::int64_t step = std::clamp(position, 0, m_maximum);
        m_sink->setPosition(m_from + int((std::int64_t(m_to) - m_from) * step / m_maximum));
    }

    void stillWorking() override
    {
        if (m_sink)
            m_sink->stillWorking();
    }

private:
    ProgressSink *m_sink;
    int m_from;
    int m_to;
    int m_maximum = 0;
};
