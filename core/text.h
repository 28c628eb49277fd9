// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArrayView>
#include <QString>

#include <string_view>

// Windows-1252 bytes to text. The five bytes left undefined by the code page
// keep their own code point, as Windows does.
QString DecodeWindows1252(QByteArrayView bytes);

// How a directory entry's name is shown: UTF-8 when its bytes are valid
// UTF-8, Windows-1252 otherwise (names written by old Windows tools).
QString DisplayName(std::string_view rawName);

// Text that comes from files or from a journal (a name, a date) as it is
// shown to the user, on a terminal or in a box: each control character (C0,
// DEL, C1), line or paragraph separator and bidirectional embedding,
// override or isolate is written as "\xHH" or "\uHHHH", so that such text
// can neither break a line, fake a sentence nor drive a terminal.
QString ShownText(QStringView text);
// An entry name as shown to the user: DisplayName, then ShownText.
QString ShownName(std::string_view rawName);

// A count as the language of the texts writes it ("1 234" in French,
// "1,234" in English): QLocale's default, which the programs set.
QString CountText(qint64 count);

// Removes leading and trailing characters of code 32 and below.
QStringView TrimmedBlanks(QStringView text);
QString TrimBlanks(const QString &text);

// Field n (from 1) of text cut at the delimiter; empty when there are not
// enough delimiters.
QStringView ExtractFieldView(int n, QStringView text, QChar delimiter);
QString ExtractField(int n, const QString &text, QChar delimiter);

// True when the first case-sensitive occurrence of prefix starts the text.
// An empty prefix gives false.
bool StartsWithText(const QString &text, const QString &prefix);
