// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <string>

class QUrl;
class QWidget;

// The folder the main window works on, as raw bytes ending with "/": where
// it starts, where it comes back to, what its title says, and the folder
// meant by a path given on the command line or dropped on the window.

// Where the program starts without a folder argument: the last folder worked
// on while it still exists, else the home folder.
std::string StartFolder();
// Makes workDir the folder the next start-up comes back to.
void RememberFolder(const std::string &workDir);
// The window's title: its caption, then the folder without the trailing "/"
// but for the root, shortened in its middle to fit the window's width.
QString TitleWithFolder(const QString &caption, const std::string &workDir, const QWidget &window);
// The folder path stands for (raw bytes: a folder, or a file meaning the
// folder that holds it), made absolute.
std::string FolderOfPath(const std::string &path);
// The raw bytes of a dropped local file's path.
std::string DroppedPath(const QUrl &url);
// What the empty list says of the folder just scanned: empty, no ".kar"
// file at all, or only files that "ignorer fichier déjà renommés" left out.
QString EmptyFolderText(const std::string &workDir, bool skipRenamed);
