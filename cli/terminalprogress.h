// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/progress.h"

#include <QElapsedTimer>
#include <QString>

// A progress bar with a count on one terminal line, redrawn a few times a
// second. Silent when the file descriptor is not a terminal, so that scripts
// and logs get nothing but the results.
class TerminalProgress : public ProgressSink
{
public:
    explicit TerminalProgress(int fd);
    ~TerminalProgress() override;

    // Names the operation now running and starts a new bar.
    void begin(const QString &label);
    // Clears the bar's line.
    void finish();

    void setMaximum(int maximum) override;
    void setPosition(int position) override;

private:
    void draw();
    void write(const QByteArray &bytes);

    int m_fd;
    bool m_active;
    bool m_shown = false;
    QString m_label;
    int m_maximum = 0;
    int m_position = 0;
    QElapsedTimer m_sinceDraw;
};
