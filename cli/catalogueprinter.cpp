#include "catalogueprinter.h"

#include "predict.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Every column keeps to one cell and one line; the backslash is escaped too,
// so that any cell reads back to the exact text.
QByteArray TsvCell(const QString &text)
{
    QByteArray cell;
    for (const char c : text.toUtf8()) {
        switch (c) {
        case '\\': cell += "\\\\"; break;
        case '\t': cell += "\\t"; break;
        case '\n': cell += "\\n"; break;
        case '\r': cell += "\\r"; break;
        default: cell += c;
        }
    }
    return cell;
}

QByteArray RawNameBase64(const FileRow &row)
{
    return QByteArray(row.RawName.data(), qsizetype(row.RawName.size())).toBase64();
}

} // namespace

QString DestinationText(Destination destination)
{
    if (const char *folder = DestinationFolder(destination))
        return QString::fromLatin1(folder);
    return QStringLiteral("reste");
}

QByteArray FormatCatalogue(const std::vector<FileRow> &rows, const std::vector<Destination> &destinations,
                           OutputFormat format)
{
    if (format == OutputFormat::Json) {
        QJsonArray array;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            array.append(QJsonObject{
                {QStringLiteral("fileName"), rows[i].FileName},
                {QStringLiteral("finalName"), rows[i].FinalName},
                {QStringLiteral("destination"), DestinationText(destinations[i])},
                {QStringLiteral("rawName"), QString::fromLatin1(RawNameBase64(rows[i]))},
            });
        }
        return QJsonDocument(array).toJson(QJsonDocument::Indented);
    }

    QByteArray out("fileName\tfinalName\tdestination\trawName\n");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        out += TsvCell(rows[i].FileName) + '\t' + TsvCell(rows[i].FinalName) + '\t'
            + DestinationText(destinations[i]).toUtf8() + '\t' + RawNameBase64(rows[i]) + '\n';
    }
    return out;
}
