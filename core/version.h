// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The program's one version ("1.0.0"), as the build names it. Only the files
// that print it include this header and link tunabel-version, so a new version
// compiles one generated file again and relinks the programs, nothing else.
extern const char TunabelVersion[];
