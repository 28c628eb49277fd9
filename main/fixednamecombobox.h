// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QComboBox;

// Gives an editable combo box an accessible name of its own: Qt's names such
// a box after the text it shows, which for cbChoix is what the user typed.
// The text shown becomes its value.
void KeepAccessibleName(QComboBox *box);
