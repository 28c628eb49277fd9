// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <string>
#include <vector>

// The plain loops each measurement is compared with: the least any program
// doing the same job has to spend.

// readdir, then open + one read of 2024 bytes + close per entry, one thread.
// Returns the bytes read, so that nothing is optimized away.
long long FloorScan(const std::string &folder);

// For each name: open, one read of up to readSize bytes, close, and one name
// made of the first bytes read, stored in names[i]. Returns the bytes read.
long long FloorReadAndName(const std::string &folder, const std::vector<std::string> &rawNames, std::size_t readSize,
                           std::vector<QString> &names);

// std::sort with plain strcmp.
void FloorSort(std::vector<std::string> &texts);

// One case-blind QString::indexOf per text; returns the hits.
int FloorIndexOf(const std::vector<QString> &texts, const QString &needle);

// renameat2 (no replace) of each name from one folder into another.
int FloorRename(int fromFd, const std::vector<std::string> &names, int toFd, const std::vector<std::string> &newNames);

// One pass of a hash set over the texts; returns how many were there already.
int FloorHashSet(const std::vector<QString> &texts);
