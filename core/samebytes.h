// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Whether nameA in the folder dirA and nameB in the folder dirB are regular
// files (links are not followed) holding exactly the same bytes. Sizes are
// compared first, so the contents are read only when they match. A file that
// cannot be opened or read is not the same: "doublon" is the folder a user
// empties, so only a proven copy goes there.
bool SameBytes(int dirA, const char *nameA, int dirB, const char *nameB);
