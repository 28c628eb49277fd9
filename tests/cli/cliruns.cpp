// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/cli/cliruns.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <sys/stat.h>

using namespace KarFixture;

namespace {

// Runs tunabel-cli, or a process set up by the caller, collects its exit code and both outputs,
// and turns a printed listing into Listed rows that can be compared with ==. RunCli sets the
// program, arguments and environment, then hands over to Finished, which starts, feeds and waits.
// Parse reads the result, with Unescaped restoring the two name cells of the tab-separated form.
// FillSongFolder and SongFolderRows go together: a change to the files one writes needs the
// matching change in the rows the other expects.
QString Unescaped(const QByteArray &cell)
{
    QByteArray text;
    for (qsizetype i = 0; i < cell.size(); ++i) {
        if (cell[i] != '\\' || i + 1 == cell.size()) {
            text += cell[i];
            continue;
        }
        // The index moves past the backslash first, so an escaped backslash gives one backslash
        // and cannot start another escape.
        switch (cell[++i]) {
        case 't': text += '\t'; break;
        case 'n': text += '\n'; break;
        case 'r': text += '\r'; break;
        default: text += cell[i];
        }
    }
    return QString::fromUtf8(text);
}

} // namespace

QDebug operator<<(QDebug debug, const Listed &row)
{
    return debug << row.fileName << row.finalName << row.destination << row.rawName;
}

// QTest picks this overload by argument type to print a failed QCOMPARE, and frees the array.
// Percent-encoding keeps a byte such as 0xE9 visible, as %E9.
char *toString(const Listed &row)
{
    return QTest::toString(
        QStringLiteral("%1 | %2 | %3 | %4")
            .arg(row.fileName, row.finalName, row.destination, QString::fromLatin1(row.rawName.toPercentEncoding())));
}

// A process that does not start, or crashes, gives the default Outcome: its exit code of -1 cannot
// pass for an expected 0, 1 or 2.
Outcome Finished(QProcess &process, const QByteArray &input)
{
    process.start();
    if (!process.waitForStarted())
        return {};
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

Outcome RunCli(const QStringList &arguments, const QByteArray &input, const QList<QPair<QString, QString>> &environment)
{
    QProcess process;
    process.setProgram(QStringLiteral(TUNABEL_CLI_PATH));
    // French whatever the developer's own language, without touching the
    // collation that LANG and LC_ALL set.
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    variables.insert(QStringLiteral("LANGUAGE"), QStringLiteral("fr"));
    // Applied after LANGUAGE is set to French, so a caller's own LANGUAGE entry wins, and an empty
    // one removes it.
    for (const auto &[name, value] : environment) {
        if (value.isEmpty())
            variables.remove(name);
        else
            variables.insert(name, value);
    }
    process.setProcessEnvironment(variables);
    process.setArguments(arguments);
    return Finished(process, input);
}

QString Dir(const TempDir &dir)
{
    return QString::fromStdString(dir.path());
}

QList<Listed> Parse(const QByteArray &out, const QString &format, bool *ok)
{
    QList<Listed> rows;
    *ok = false;
    if (format == u"json") {
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(out, &error);
        if (error.error != QJsonParseError::NoError || !document.isArray())
            return rows;
        // QJsonObject::keys() returns sorted keys, so this list has to stay in alphabetical order.
        // A value that is not an object has no keys and is refused here too.
        const QStringList keys{"destination", "fileName", "finalName", "rawName"};
        for (const QJsonValue &value : document.array()) {
            const QJsonObject object = value.toObject();
            if (object.keys() != keys)
                return rows;
            rows.append({object["fileName"].toString(), object["finalName"].toString(),
                         object["destination"].toString(),
                         QByteArray::fromBase64(object["rawName"].toString().toLatin1())});
        }
        *ok = true;
        return rows;
    }
    QList<QByteArray> lines = out.split('\n');
    // The text must end with a line break, which leaves an empty last piece after the split. A
    // header alone is a valid listing of no rows.
    if (lines.isEmpty() || lines.takeLast() != "" || lines.isEmpty()
        || lines.takeFirst() != "fileName\tfinalName\tdestination\trawName")
        return rows;
    for (const QByteArray &line : lines) {
        const QList<QByteArray> cells = line.split('\t');
        if (cells.size() != 4)
            return rows;
        rows.append(
            {Unescaped(cells[0]), Unescaped(cells[1]), QString::fromUtf8(cells[2]), QByteArray::fromBase64(cells[3])});
    }
    *ok = true;
    return rows;
}

bool FillSongFolder(const TempDir &dir)
{
    const std::pair<std::string, QByteArray> files[] = {
        {"a.kar", Song("Hello", "Adele", 200)},    {"b.kar", Song("Hello", "Adele", 200)},
        {"c.kar", Song("Hello", "Adele", 300)},    {"caf\xE9.kar", Song("Caf\x82", "Edith")},
        {"tab\there.kar", Song("x", "y")},         {"AC-DC.kar", Song("High Voltage", "ACDC")},
        {".hidden.kar", Song("Hidden", "Nobody")}, {"notes.txt", "not a song"},
    };
    for (const auto &[name, bytes] : files) {
        if (!WriteFile(dir.path(), name, bytes))
            return false;
    }
    return ::mkdir((dir.path() + "/folder.kar").c_str(), 0755) == 0;
}

QList<Listed> SongFolderRows(bool skipRenamed)
{
    QList<Listed> rows{
        {"a.kar", "Adele - Hello", "final", "a.kar"},
        {"AC-DC.kar", "ACDC - High Voltage", "final", "AC-DC.kar"},
        {"b.kar", "Adele - Hello", "doublon", "b.kar"},
        {"c.kar", "Adele - Hello", "TailleDifferente", "c.kar"},
        {QString::fromUtf8("café.kar"), QString::fromUtf8("Edith - Café"), "final", "caf\xE9.kar"},
        {"tab\there.kar", "y - x", "final", "tab\there.kar"},
    };
    // Index 1 is AC-DC.kar, the row left out when renamed files are skipped; moving rows above
    // changes that index.
    if (skipRenamed)
        rows.removeAt(1);
    return rows;
}
