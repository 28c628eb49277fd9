// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QStringView>

#include <string>
#include <string_view>

// How a JSON string writes the control characters: all as \u00XX (the
// journal's records), or as QJsonDocument does, \b \f \n \r \t and the
// others as \u00XX (the command line's listing).
enum class JsonControls { Unicode, Short };

// Appends bytes as a JSON string: between quotes, with the quote, the
// backslash and the control characters escaped. Every other byte goes
// through as it is, even one that is not UTF-8.
void AppendJsonString(std::string &out, std::string_view bytes, JsonControls controls);

// Appends text as QJsonDocument writes it: in UTF-8, with the short escapes,
// and \uXXXX for a half of a surrogate pair standing alone.
void AppendJsonString(std::string &out, QStringView text);
