// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "main/inputblocker.h"

#include <QApplication>
#include <QEvent>

namespace {

bool IsUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Close: return true;
    default: return false;
    }
}

} // namespace

InputBlocker::InputBlocker(QObject *parent)
    : QObject(parent)
{
    qApp->installEventFilter(this);
}

InputBlocker::~InputBlocker()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool InputBlocker::eventFilter(QObject *watched, QEvent *event)
{
    if (m_depth > 0 && IsUserInput(event->type())) {
        // A close request refused: the window stays.
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void InputBlocker::begin()
{
    if (m_depth++ == 0)
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

void InputBlocker::end()
{
    if (m_depth == 1) {
        // The progress bar lets the loop turn without user input, which the
        // platform keeps queued meanwhile; it is delivered now, still busy,
        // so that the filter drops it instead of running it afterwards.
        QCoreApplication::processEvents();
        QApplication::restoreOverrideCursor();
    }
    --m_depth;
}

InputBlocker::Busy::Busy(InputBlocker &blocker)
    : m_blocker(blocker)
{
    m_blocker.begin();
}

InputBlocker::Busy::~Busy()
{
    m_blocker.end();
}
