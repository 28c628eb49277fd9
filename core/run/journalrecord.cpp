// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/run/journalrecord.h"

#include "core/jsonstring.h"
#include "core/run/destination.h"
#include "core/scan.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <charconv>

namespace {

// The words of the records.
const char *EventWord(JournalEvent event)
{
    // These words are the on-disk format, shared by the writer and by JournalRecord::decode.
    // Change one and the records already written no longer match their event.
    switch (event) {
    case JournalEvent::Start: return "start";
    case JournalEvent::Folder: return "folder";
    case JournalEvent::Move: return "move";
    case JournalEvent::UndoLeft: return "stayed";
    case JournalEvent::Undone: return "undone";
    case JournalEvent::Claim: return "claim";
    case JournalEvent::Other: break;
    }
    // Other has no word of its own and is not among the events decode looks for, so an empty
    // "event" matches none of them.
    return "";
}

// ClaimFrom compares "by" with the same two words as literals, so both places must change
// together.
const char *WayWord(JournalClaim::Way by)
{
    return by == JournalClaim::Way::Link ? "link" : "create";
}

// One record being written: its fields in the order given, then its end.
class RecordWriter
{
public:
    // Appends to out without clearing it, so several records can gather in one string. Only a
    // reference is kept: out must outlive the writer.
    RecordWriter(std::string &out, JournalEvent event, const std::string &runId)
        : m_out(out)
    {
        // The brace comes before any field because key() looks for it to tell the first field from
        // the later ones.
        m_out += '{';
        field("event", EventWord(event));
        field("run", runId);
    }

    RecordWriter &field(const char *key, std::string_view value)
    {
        // The parameter hides the method of the same name, hence this->.
        this->key(key);
        m_out += "\":";
        AppendJsonString(m_out, value, JsonControls::Unicode);
        return *this;
    }
    // "key":"text" for a name in UTF-8, "key64":"base64" for any other
    // bytes, so that every name comes back byte for byte.
    RecordWriter &name(const char *key, const std::string &name)
    {
        this->key(key);
        const QByteArrayView bytes(name.data(), qsizetype(name.size()));
        if (bytes.isValidUtf8()) {
            m_out += "\":";
            AppendJsonString(m_out, name, JsonControls::Unicode);
        } else {
            // key() left the key's quote open, so "64" still joins the key. The Latin-1 bytes E9
            // 2E 6B 61 72, which are not UTF-8, become "from64":"6S5rYXI=" instead of
            // "from":"...".
            m_out += "64\":\"";
            m_out += QByteArray(bytes.data(), bytes.size()).toBase64().toStdString();
            m_out += '"';
        }
        return *this;
    }
    // Numbers are written as strings: JSON readers keep only 53 bits of a number.
    template<typename Number>
    RecordWriter &number(const char *key, Number value)
    {
        // The largest 64-bit value has 20 digits, and to_chars adds no terminator. A negative
        // value wraps: -1 is written as 18446744073709551615, and MoveFrom's cast to the signed
        // type gives -1 again.
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<unsigned long long>(value)).ptr;
        return field(key, std::string_view(digits, std::size_t(end - digits)));
    }
    // The fields of a move: the old name, the folder and the name there, the
    // file's identity.
    RecordWriter &move(const std::string &from, std::string_view folder, const std::string &name,
                       const FileIdentity &identity)
    {
        return this->name("from", from)
            .field("to", folder)
            .name("name", name)
            .number("dev", identity.Dev)
            .number("ino", identity.Ino)
            .number("size", identity.Size)
            .number("mtime", identity.MtimeNs);
    }
    // A record is complete only after this call. The line break separates records, and no JSON
    // string holds a raw one, so a name cannot split its record.
    void end() { m_out += "}\n"; }

private:
    // Writes the comma, if one is needed, and the key without its closing quote, which field() and
    // name() add. The key is not escaped, so it must be plain text.
    void key(const char *key)
    {
        // A written value ends with a quote, so the last character is "{" only just after the
        // constructor opened the record, even when out already holds earlier records.
        if (m_out.back() != '{')
            m_out += ',';
        m_out += '"';
        m_out += key;
    }

    std::string &m_out;
};

// True for a single entry of a folder. "." and ".." mean folders, a "/" would make it a path, and
// a NUL would cut it short as a C string.
bool IsOneName(const std::string &name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos
        && name.find('\0') == std::string::npos;
}

// Reads what RecordWriter::name wrote: the plain key first, then the key with "64". Nothing is
// returned for a missing field, broken base64 or a name that IsOneName refuses.
std::optional<std::string> NameField(const QJsonObject &record, const QString &key)
{
    std::string name;
    if (const QJsonValue text = record.value(key); text.isString()) {
        name = text.toString().toStdString();
    } else if (const QJsonValue base64 = record.value(key + QStringLiteral("64")); base64.isString()) {
        const auto decoded =
            QByteArray::fromBase64Encoding(base64.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return std::nullopt;
        name = decoded.decoded.toStdString();
    } else {
        return std::nullopt;
    }
    // Checked after decoding, since base64 can carry any byte: "AA==" gives a single NUL, which is
    // refused here.
    if (!IsOneName(name))
        return std::nullopt;
    return name;
}

// Accepts only the string form that RecordWriter::number writes. A bare JSON number, an empty
// string or a value above 64 bits gives nothing.
std::optional<unsigned long long> NumberField(const QJsonObject &record, const QString &key)
{
    const QJsonValue value = record.value(key);
    if (!value.isString())
        return std::nullopt;
    bool ok = false;
    const unsigned long long number = value.toString().toULongLong(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

// A name the scan would list: where undo may put a file back.
bool IsListedName(const std::string &name)
{
    // front() needs a name that is not empty, which NameField has already made certain for
    // MoveFrom.
    return name.front() != '.' && HasKarExtension(name);
}

// "reste" and the empty string are refused too, as RunFolderNamed searches only the three folders
// a run fills.
bool IsRunFolder(const std::string &folder)
{
    return RunFolderNamed(folder).has_value();
}

// All or nothing: one missing or malformed field drops the whole move, so callers never see a
// half-filled identity.
std::optional<JournalMove> MoveFrom(const QJsonObject &record)
{
    const auto from = NameField(record, QStringLiteral("from"));
    const auto name = NameField(record, QStringLiteral("name"));
    const std::string folder = record.value(QStringLiteral("to")).toString().toStdString();
    const auto dev = NumberField(record, QStringLiteral("dev"));
    const auto ino = NumberField(record, QStringLiteral("ino"));
    const auto size = NumberField(record, QStringLiteral("size"));
    const auto mtime = NumberField(record, QStringLiteral("mtime"));
    // IsListedName comes last because *from may be read only once from is known to hold a value.
    if (!from || !name || !IsRunFolder(folder) || !dev || !ino || !size || !mtime || !IsListedName(*from))
        return std::nullopt;
    return JournalMove{*from, folder, *name, {dev_t(*dev), ino_t(*ino), off_t(*size), qint64(*mtime)}};
}

std::optional<JournalClaim> ClaimFrom(const QJsonObject &record)
{
    const QString by = record.value(QStringLiteral("by")).toString();
    // An undo makes its claims in the folder worked on.
    const bool workFolder = record.value(QStringLiteral("to")).toString().isEmpty();
    // MoveFrom refuses an empty folder, so a copy of the record gets "final" just to pass its
    // check. The claim returned below has an empty folder again.
    QJsonObject move = record;
    if (workFolder)
        move.insert(QStringLiteral("to"), QString::fromLatin1(DestinationName(Destination::Final)));
    const auto fields = MoveFrom(move);
    const auto links = NumberField(record, QStringLiteral("links"));
    // A claim in the folder worked on must be a "create": an empty "to" with "by":"link" is
    // refused.
    if (!fields || !links || (by != u"link" && by != u"create") || (workFolder && by != u"create"))
        return std::nullopt;
    return JournalClaim{by == u"link" ? JournalClaim::Way::Link : JournalClaim::Way::Create,
                        fields->from,
                        workFolder ? std::string() : fields->folder,
                        fields->name,
                        fields->identity,
                        *links};
}

} // namespace

std::string StartRecord(const std::string &runId, const std::string &at)
{
    std::string record;
    RecordWriter(record, JournalEvent::Start, runId).field("at", at).end();
    return record;
}

std::string FolderRecord(const std::string &runId, const char *folder)
{
    std::string record;
    RecordWriter(record, JournalEvent::Folder, runId).field("folder", folder).end();
    return record;
}

// Adds to out, unlike the functions that return a record, so a caller can collect many moves in
// one buffer.
void AppendMoveRecord(std::string &out, const std::string &runId, const std::string &from, const char *folder,
                      const std::string &name, const FileIdentity &identity)
{
    RecordWriter(out, JournalEvent::Move, runId).move(from, folder, name, identity).end();
}

// The fields of a move, how the name is made, and what else it needs to be
// recognised.
std::string ClaimRecord(const std::string &runId, JournalClaim::Way by, const std::string &from, const char *folder,
                        const std::string &name, const FileIdentity &identity, unsigned long long links)
{
    // An empty folder stands for the folder worked on, and ClaimFrom reads such a record back only
    // when by is Create.
    std::string record;
    RecordWriter(record, JournalEvent::Claim, runId)
        .move(from, folder, name, identity)
        .field("by", WayWord(by))
        .number("links", links)
        .end();
    return record;
}

// Holds the names and the reason but no identity, so JournalRecord::move() gives nothing for this
// record.
std::string UndoLeftRecord(const std::string &runId, const UndoLeftFile &left)
{
    std::string record;
    RecordWriter(record, JournalEvent::UndoLeft, runId)
        .name("from", left.move.from)
        .field("to", left.move.folder)
        .name("name", left.move.name)
        .field("why", left.why.toStdString())
        .end();
    return record;
}

std::string UndoneRecord(const std::string &runId, const std::string &at, int back, int stillThere, off_t aloneFrom)
{
    std::string record;
    RecordWriter writer(record, JournalEvent::Undone, runId);
    writer.field("at", at).number("back", back).number("stayed", stillThere);
    // A negative aloneFrom means there is no start to record. Written anyway, it would wrap to a
    // huge number; left out, runStart() returns nothing.
    if (aloneFrom >= 0)
        writer.number("start", aloneFrom);
    writer.end();
    return record;
}

// Fails only when the line is not a JSON object, as with one cut off mid-record. The other fields
// are checked later, by the accessor that reads them.
std::optional<JournalRecord> JournalRecord::decode(std::string_view line)
{
    // fromRawData does not copy, so the line's bytes must stay valid while they are parsed.
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromRawData(line.data(), qsizetype(line.size())));
    if (!document.isObject())
        return std::nullopt;
    JournalRecord record;
    record.m_fields = document.object();
    record.m_run = record.m_fields.value(QStringLiteral("run")).toString().toStdString();
    const QString event = record.m_fields.value(QStringLiteral("event")).toString();
    for (const JournalEvent known : {JournalEvent::Start, JournalEvent::Folder, JournalEvent::Move,
                                     JournalEvent::UndoLeft, JournalEvent::Undone, JournalEvent::Claim}) {
        if (event == QLatin1String(EventWord(known))) {
            record.m_event = known;
            break;
        }
    }
    // A record with an unknown event is still returned, with its run and fields, and m_event keeps
    // its initial value.
    return record;
}

// A cheap test before decode. A true answer proves nothing, since a name or run id equal to
// "claim" matches as well.
bool JournalRecord::mayBeClaim(std::string_view line)
{
    return line.find("\"claim\"") != std::string_view::npos;
}

QString JournalRecord::startedAt() const
{
    return m_fields.value(QStringLiteral("at")).toString();
}

// Reads "folder", the key of a Folder record; moves and claims keep theirs under "to".
std::optional<std::string> JournalRecord::createdFolder() const
{
    std::string folder = m_fields.value(QStringLiteral("folder")).toString().toStdString();
    if (!IsRunFolder(folder))
        return std::nullopt;
    return folder;
}

// Does not look at the event: a claim carries all of a move's fields and would be read as one, so
// check the event first.
std::optional<JournalMove> JournalRecord::move() const
{
    return MoveFrom(m_fields);
}

std::optional<JournalClaim> JournalRecord::claim() const
{
    return ClaimFrom(m_fields);
}

// "stayed" is the number of files left, or (older versions) the list of
// every file left.
bool JournalRecord::undoneWhole() const
{
    const QJsonValue stayed = m_fields.value(QStringLiteral("stayed"));
    if (stayed.isArray())
        return stayed.toArray().isEmpty();
    // A record without "stayed" counts as wholly undone. Otherwise the text must be exactly "0",
    // as number() writes zero.
    return !stayed.isString() || stayed.toString() == u"0";
}

std::optional<off_t> JournalRecord::runStart() const
{
    const auto start = NumberField(m_fields, QStringLiteral("start"));
    if (!start)
        return std::nullopt;
    return off_t(*start);
}
