// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QString>

#include <string>

class QWidget;

// brdChoixrepertoire: the modal choice of a folder. Paths are raw bytes, as
// every path of the program is; the real chooser converts at its edge, tests
// put a fake in its place.
class DirectoryChooser : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    void setCaption(const QString &caption) { m_caption = caption; }
    QString caption() const { return m_caption; }
    void setInitialPath(const std::string &path) { m_initialPath = path; }
    const std::string &initialPath() const { return m_initialPath; }

    // Runs the choice modally; true when the user confirmed a folder.
    virtual bool run(QWidget *parent) = 0;
    // The confirmed folder, without a trailing "/" except for the root.
    virtual std::string chosenPath() const = 0;

private:
    QString m_caption;
    std::string m_initialPath;
};
