// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/catalogueprinter.h"

#include "cli/bufferedoutput.h"
#include "core/jsonstring.h"

#include <QByteArray>
#include <QStringEncoder>

#include <array>
#include <string>

namespace {

// One line of the listing at a time, in a buffer that keeps its room from
// row to row: 100,000 rows make no allocation each.
class LineBuilder
{
public:
    void clear() { m_line.clear(); }
    const std::string &line() const { return m_line; }

    void append(std::string_view bytes) { m_line.append(bytes); }
    void append(char c) { m_line.push_back(c); }

    void appendUtf8(QStringView text)
    {
        const std::size_t old = m_line.size();
        m_line.resize(old + std::size_t(m_encoder.requiredSpace(text.size())));
        char *end = m_encoder.appendToBuffer(m_line.data() + old, text);
        m_line.resize(std::size_t(end - m_line.data()));
    }

    // Every column keeps to one cell and one line; the backslash is escaped
    // too, so that any cell reads back to the exact text.
    void appendTsvCell(QStringView text)
    {
        const std::size_t start = m_line.size();
        appendUtf8(text);
        if (m_line.find_first_of("\\\t\n\r", start) == std::string::npos)
            return;
        std::string cell = m_line.substr(start);
        m_line.resize(start);
        for (const char c : cell) {
            switch (c) {
            case '\\': m_line += "\\\\"; break;
            case '\t': m_line += "\\t"; break;
            case '\n': m_line += "\\n"; break;
            case '\r': m_line += "\\r"; break;
            default: m_line += c;
            }
        }
    }

    void appendJsonString(QStringView text) { AppendJsonString(m_line, text); }

    void appendBase64(const std::string &bytes)
    {
        const QByteArray encoded = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size())).toBase64();
        m_line.append(encoded.constData(), std::size_t(encoded.size()));
    }

private:
    std::string m_line;
    QStringEncoder m_encoder{QStringEncoder::Utf8};
};

// The destination words: the destinations' own names, "reste" for a file
// that would stay (a value for scripts, not translated, unlike the window's).
std::array<std::string, 4> DestinationWords()
{
    std::array<std::string, 4> words;
    for (const Destination d : AllDestinations)
        words[std::size_t(d)] = DestinationName(d);
    return words;
}

} // namespace

void WriteCatalogue(BufferedOutput &out, const std::vector<FileRow> &rows, const std::vector<Destination> &destinations,
                    OutputFormat format)
{
    const std::array<std::string, 4> words = DestinationWords();
    const bool json = format == OutputFormat::Json;
    out.write(json ? "[\n" : "fileName\tfinalName\tdestination\trawName\n");
    LineBuilder b;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const FileRow &row = rows[i];
        const std::string &destination = words[std::size_t(destinations[i])];
        b.clear();
        if (json) {
            // The keys in QJsonObject's order, which is sorted.
            b.append("    {\n        \"destination\": \"");
            b.append(destination);
            b.append("\",\n        \"fileName\": ");
            b.appendJsonString(row.FileName);
            b.append(",\n        \"finalName\": ");
            b.appendJsonString(row.FinalName);
            b.append(",\n        \"rawName\": \"");
            b.appendBase64(row.RawName);
            b.append(i + 1 < rows.size() ? "\"\n    },\n" : "\"\n    }\n");
        } else {
            b.appendTsvCell(row.FileName);
            b.append('\t');
            b.appendTsvCell(row.FinalName);
            b.append('\t');
            b.append(destination);
            b.append('\t');
            b.appendBase64(row.RawName);
            b.append('\n');
        }
        out.write(QByteArrayView(b.line().data(), qsizetype(b.line().size())));
    }
    if (json)
        out.write("]\n");
}
