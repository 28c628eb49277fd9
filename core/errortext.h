// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// What a system error means, said in French to the user of the window and
// of the command line: "plus de place sur le disque" for ENOSPC, and a
// generic sentence carrying the code for errors without a text of their own.
QString ErrorText(int error);
