// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

// Keeps user input away from the program while an operation runs on the
// user-interface thread and lets the event loop turn only to repaint and to
// answer the desktop: an application event filter swallows mouse, keyboard,
// wheel, touch and close events while busy.
class InputBlocker : public QObject
{
    Q_OBJECT

public:
    explicit InputBlocker(QObject *parent = nullptr);
    ~InputBlocker() override;

    bool isBusy() const { return m_depth > 0; }

    // Busy for as long as it lives.
    class Busy
    {
    public:
        explicit Busy(InputBlocker &blocker);
        ~Busy();
        Busy(const Busy &) = delete;
        Busy &operator=(const Busy &) = delete;

    private:
        InputBlocker &m_blocker;
    };

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void begin();
    void end();

    int m_depth = 0;
};
