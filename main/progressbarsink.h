// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/progress.h"

#include <QElapsedTimer>

class QProgressBar;

// Progression as the core's progress sink. Operations run on the
// user-interface thread, so every few tens of milliseconds it lets the event
// loop repaint the window and answer the desktop's pings, user input
// excluded, so that 100,000 files never look like a hang.
class ProgressBarSink final : public ProgressSink
{
public:
    explicit ProgressBarSink(QProgressBar *bar, int eventIntervalMs = 40);

    void setMaximum(int maximum) override;
    void setPosition(int position) override;
    void stillWorking() override;
    // Lets the event loop run now, however short the time since it last did:
    // between two long steps of the window's own.
    void showNow();

private:
    void keepResponsive();
    void runEvents();

    QProgressBar *m_bar;
    int m_intervalMs;
    int m_pending = 0;
    QElapsedTimer m_sinceEvents;
};
