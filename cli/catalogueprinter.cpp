#include "catalogueprinter.h"

#include "bufferedoutput.h"

#include <QByteArray>

namespace {

// Every column keeps to one cell and one line; the backslash is escaped too,
// so that any cell reads back to the exact text.
void WriteTsvCell(BufferedOutput &out, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    qsizetype plain = 0;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char *escape = nullptr;
        switch (utf8[i]) {
        case '\\': escape = "\\\\"; break;
        case '\t': escape = "\\t"; break;
        case '\n': escape = "\\n"; break;
        case '\r': escape = "\\r"; break;
        default: continue;
        }
        out.write(QByteArrayView(utf8).sliced(plain, i - plain));
        out.write(QByteArrayView(escape));
        plain = i + 1;
    }
    out.write(QByteArrayView(utf8).sliced(plain));
}

char HexDigit(int value)
{
    return "0123456789abcdef"[value & 0xf];
}

// A JSON string as QJsonDocument writes it: UTF-8, with the quote, the
// backslash and control characters escaped, and \u escapes for halves of
// surrogate pairs standing alone.
void WriteJsonString(BufferedOutput &out, const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size() + 2);
    bytes += '"';
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t u = text.at(i).unicode();
        if (u < 0x80) {
            switch (u) {
            case u'"': bytes += "\\\""; break;
            case u'\\': bytes += "\\\\"; break;
            case u'\b': bytes += "\\b"; break;
            case u'\f': bytes += "\\f"; break;
            case u'\n': bytes += "\\n"; break;
            case u'\r': bytes += "\\r"; break;
            case u'\t': bytes += "\\t"; break;
            default:
                if (u < 0x20) {
                    bytes += "\\u00";
                    bytes += HexDigit(u >> 4);
                    bytes += HexDigit(u);
                } else {
                    bytes += char(u);
                }
            }
            continue;
        }
        const bool pair = QChar::isHighSurrogate(u) && i + 1 < size && text.at(i + 1).isLowSurrogate();
        if (QChar::isSurrogate(u) && !pair) {
            bytes += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4)
                bytes += HexDigit(u >> shift);
            continue;
        }
        bytes += QStringView(text).sliced(i, pair ? 2 : 1).toUtf8();
        i += pair ? 1 : 0;
    }
    bytes += '"';
    out.write(bytes);
}

QByteArray RawNameBase64(const FileRow &row)
{
    return QByteArray(row.RawName.data(), qsizetype(row.RawName.size())).toBase64();
}

void WriteJson(BufferedOutput &out, const std::vector<FileRow> &rows, const std::vector<Destination> &destinations)
{
    out.write("[\n");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The keys in QJsonObject's order, which is sorted.
        out.write("    {\n        \"destination\": ");
        WriteJsonString(out, DestinationText(destinations[i]));
        out.write(",\n        \"fileName\": ");
        WriteJsonString(out, rows[i].FileName);
        out.write(",\n        \"finalName\": ");
        WriteJsonString(out, rows[i].FinalName);
        out.write(",\n        \"rawName\": \"");
        out.write(RawNameBase64(rows[i]));
        out.write(i + 1 < rows.size() ? "\"\n    },\n" : "\"\n    }\n");
    }
    out.write("]\n");
}

} // namespace

QString DestinationText(Destination destination)
{
    switch (destination) {
    case Destination::Final: return QString::fromLatin1(FinalFolder);
    case Destination::Doublon: return QString::fromLatin1(DoublonFolder);
    case Destination::TailleDifferente: return QString::fromLatin1(TailleDifferenteFolder);
    case Destination::Stayed: break;
    }
    return QStringLiteral("reste");
}

void WriteCatalogue(BufferedOutput &out, const std::vector<FileRow> &rows,
                    const std::vector<Destination> &destinations, OutputFormat format)
{
    if (format == OutputFormat::Json) {
        WriteJson(out, rows, destinations);
        return;
    }
    out.write("fileName\tfinalName\tdestination\trawName\n");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        WriteTsvCell(out, rows[i].FileName);
        out.write('\t');
        WriteTsvCell(out, rows[i].FinalName);
        out.write('\t');
        out.write(DestinationText(destinations[i]).toUtf8());
        out.write('\t');
        out.write(RawNameBase64(rows[i]));
        out.write('\n');
    }
}
