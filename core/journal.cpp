// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/journal.h"

#include "core/errortext.h"
#include "core/folders.h"

#include <QByteArrayView>
#include <QCoreApplication>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>

namespace {

// Announced records go out in writes of about this size.
constexpr std::size_t WriteChunk = 64 * 1024;

const char *const Folders[] = {FinalFolder, DoublonFolder, TailleDifferenteFolder};

QString CannotWrite(int error)
{
    return QCoreApplication::translate(
               "RunJournal",
               "Le journal des renommages (%1) ne peut pas être écrit : %2. Le renommage s'arrête là : "
               "aucun autre fichier n'est déplacé.")
        .arg(QString::fromLatin1(JournalName), ErrorText(error));
}

void AppendJsonString(std::string &out, std::string_view text)
{
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            static constexpr char Hex[] = "0123456789abcdef";
            out += "\\u00";
            out += Hex[byte >> 4];
            out += Hex[byte & 15];
        } else {
            out += c;
        }
    }
    out += '"';
}

// "key":"text" for a name in UTF-8, "key64":"base64" for any other bytes,
// so that every name comes back byte for byte.
void AppendName(std::string &out, const char *key, const std::string &name)
{
    out += '"';
    out += key;
    const QByteArrayView bytes(name.data(), qsizetype(name.size()));
    if (bytes.isValidUtf8()) {
        out += "\":";
        AppendJsonString(out, name);
    } else {
        out += "64\":\"";
        out += QByteArray(bytes.data(), bytes.size()).toBase64().toStdString();
        out += '"';
    }
}

void AppendField(std::string &out, const char *key, std::string_view value)
{
    out += '"';
    out += key;
    out += "\":";
    AppendJsonString(out, value);
}

template<typename Number>
void AppendNumberField(std::string &out, const char *key, Number value)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<unsigned long long>(value)).ptr;
    AppendField(out, key, std::string_view(digits, std::size_t(end - digits)));
}

std::string RecordHead(const char *event, const std::string &runId)
{
    std::string out = "{";
    AppendField(out, "event", event);
    out += ',';
    AppendField(out, "run", runId);
    return out;
}

std::string NowUtc()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString();
}

std::string NewRunId()
{
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    return QStringLiteral("%1-%2")
        .arg(stamp)
        .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'))
        .toStdString();
}

// Writes all of bytes at the end of the file; 0 or the errno.
int WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t done = ::write(fd, bytes.data(), bytes.size());
        if (done < 0 && errno == EINTR)
            continue;
        if (done < 0)
            return errno;
        if (done == 0)
            return EIO;
        bytes.remove_prefix(std::size_t(done));
    }
    return 0;
}

// Opens the journal of the folder workFd for appending: a regular file, never
// through a link. The line break that a cut last record lacks is added, so
// that the next record starts a line of its own. 0 or the errno.
int OpenForAppend(int workFd, UniqueFd &fd)
{
    fd.reset(::openat(workFd, JournalName, O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666));
    if (!fd)
        return errno;
    struct stat st = {};
    if (::fstat(fd.get(), &st) != 0)
        return errno;
    if (!S_ISREG(st.st_mode))
        return EINVAL;
    char last = '\n';
    if (st.st_size > 0 && ::pread(fd.get(), &last, 1, st.st_size - 1) != 1)
        return errno ? errno : EIO;
    return last == '\n' ? 0 : WriteAll(fd.get(), "\n");
}

bool IsOneName(const std::string &name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos
        && name.find('\0') == std::string::npos;
}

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
    if (!IsOneName(name))
        return std::nullopt;
    return name;
}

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

bool IsRunFolder(const std::string &folder)
{
    for (const char *known : Folders) {
        if (folder == known)
            return true;
    }
    return false;
}

std::optional<JournalMove> MoveFrom(const QJsonObject &record)
{
    const auto from = NameField(record, QStringLiteral("from"));
    const auto name = NameField(record, QStringLiteral("name"));
    const std::string folder = record.value(QStringLiteral("to")).toString().toStdString();
    const auto dev = NumberField(record, QStringLiteral("dev"));
    const auto ino = NumberField(record, QStringLiteral("ino"));
    const auto size = NumberField(record, QStringLiteral("size"));
    const auto mtime = NumberField(record, QStringLiteral("mtime"));
    if (!from || !name || !IsRunFolder(folder) || !dev || !ino || !size || !mtime)
        return std::nullopt;
    return JournalMove{*from, folder, *name, {dev_t(*dev), ino_t(*ino), off_t(*size), qint64(*mtime)}};
}

std::optional<JournalClaim> ClaimFrom(const QJsonObject &record)
{
    const auto move = MoveFrom(record);
    const auto links = NumberField(record, QStringLiteral("links"));
    if (!move || !links || record.value(QStringLiteral("by")).toString() != u"link")
        return std::nullopt;
    return JournalClaim{JournalClaim::Way::Link, move->From, move->Folder, move->Name, move->Identity, *links};
}

// The whole file, read once into a buffer of its size.
QByteArray ReadAll(int fd, off_t size)
{
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, std::size_t(bytes.size() - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += got;
    }
    bytes.truncate(done);
    return bytes;
}

} // namespace

FileIdentity IdentityOf(const struct stat &st)
{
    return {st.st_dev, st.st_ino, st.st_size, qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

RunJournal::RunJournal(const std::string &workDir)
    : m_workDir(workDir)
    , m_work(OpenWorkDir(workDir))
    , m_runId(NewRunId())
{
    if (!m_work) {
        m_failed = CannotWrite(errno);
        return;
    }
    if (const int error = OpenForAppend(m_work.get(), m_fd)) {
        m_failed = CannotWrite(error);
        return;
    }
    std::string start = RecordHead("start", m_runId);
    start += ',';
    AppendField(start, "at", NowUtc());
    start += "}\n";
    write(start);
}

bool RunJournal::write(const std::string &records)
{
    if (!ok())
        return false;
    if (const int error = WriteAll(m_fd.get(), records)) {
        m_failed = CannotWrite(error);
        return false;
    }
    return true;
}

bool RunJournal::recordFolder(const char *folder)
{
    std::string record = RecordHead("folder", m_runId);
    record += ',';
    AppendField(record, "folder", folder);
    record += "}\n";
    return write(record);
}

RunJournal::~RunJournal() = default;

namespace {

// The identity of a file of the work folder. Not through FsOps: this runs
// beside the moves, on another thread.
// 0, or the errno of the lookup.
int ReadIdentity(int workFd, const std::string &name, FileIdentity &identity)
{
    struct stat st = {};
    if (::fstatat(workFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    identity = IdentityOf(st);
    return 0;
}

void AppendMove(std::string &out, const std::string &runId, const std::string &from, const char *folder,
                const std::string &name, const FileIdentity &identity, const char *event = "move")
{
    out += RecordHead(event, runId);
    out += ',';
    AppendName(out, "from", from);
    out += ',';
    AppendField(out, "to", folder);
    out += ',';
    AppendName(out, "name", name);
    out += ',';
    AppendNumberField(out, "dev", identity.Dev);
    out += ',';
    AppendNumberField(out, "ino", identity.Ino);
    out += ',';
    AppendNumberField(out, "size", identity.Size);
    out += ',';
    AppendNumberField(out, "mtime", identity.MtimeNs);
    out += "}\n";
}

// A claim record: the fields of a move, how the name is made, and what else
// it needs to be recognised.
std::string ClaimRecord(const std::string &runId, const char *by, const std::string &from, const char *folder,
                        const std::string &name, const FileIdentity &identity, unsigned long long links)
{
    std::string record;
    AppendMove(record, runId, from, folder, name, identity, "claim");
    record.resize(record.size() - 2); // "}\n"
    record += ',';
    AppendField(record, "by", by);
    record += ',';
    AppendNumberField(record, "links", links);
    record += "}\n";
    return record;
}

// The first moves wait for the first write: it comes soon.
constexpr std::size_t FirstBatch = 64;

} // namespace

void RunJournal::announce(std::vector<Planned> moves)
{
    m_planned = std::move(moves);
    m_written.assign(m_planned.size(), 0);
    m_ready = 0;
    m_next = 0;
    if (!ok()) {
        m_ready = m_planned.size();
        return;
    }
    m_ahead = std::jthread([this](std::stop_token stop) { writeAhead(stop); });
}

void RunJournal::writeAhead(std::stop_token stop)
{
    std::string pending;
    std::size_t batchStart = 0;
    std::size_t batch = FirstBatch;
    const std::size_t count = m_planned.size();
    for (std::size_t i = 0; i < count && !stop.stop_requested(); ++i) {
        FileIdentity identity;
        if (m_planned[i].Known)
            identity = *m_planned[i].Known;
        if (m_planned[i].Known || ReadIdentity(m_work.get(), m_planned[i].From, identity) == 0) {
            AppendMove(pending, m_runId, m_planned[i].From, FinalFolder, m_planned[i].Name, identity);
            m_written[i] = 1;
        }
        if (i + 1 < count && i + 1 - batchStart < batch && pending.size() < WriteChunk)
            continue;
        if (const int error = WriteAll(m_fd.get(), pending)) {
            std::fill(m_written.begin() + std::ptrdiff_t(batchStart), m_written.end(), 0);
            m_aheadError = CannotWrite(error);
            m_aheadFailed.store(true, std::memory_order_release);
            break;
        }
        pending.clear();
        batchStart = i + 1;
        batch = std::min<std::size_t>(batch * 2, 4096);
        m_ready.store(batchStart, std::memory_order_release);
        m_ready.notify_all();
    }
    // Whatever was not written is settled as such.
    if (m_ready.load(std::memory_order_relaxed) < count) {
        std::fill(m_written.begin() + std::ptrdiff_t(batchStart), m_written.end(), 0);
        m_ready.store(count, std::memory_order_release);
        m_ready.notify_all();
    }
}

int RunJournal::beforeMove(const std::string &from, const char *folder, const std::string &name)
{
    if (!ok())
        return JournalFailed;
    if (m_next < m_planned.size() && std::strcmp(folder, FinalFolder) == 0 && m_planned[m_next].From == from
        && m_planned[m_next].Name == name) {
        const std::size_t index = m_next++;
        for (std::size_t ready = m_ready.load(std::memory_order_acquire); ready <= index;
             ready = m_ready.load(std::memory_order_acquire))
            m_ready.wait(ready, std::memory_order_acquire);
        if (m_written[index])
            return 0;
        if (m_aheadFailed.load(std::memory_order_acquire)) {
            m_failed = m_aheadError;
            m_ahead.request_stop();
            return JournalFailed;
        }
        // Its identity could not be read ahead: try now, and learn why.
    }
    FileIdentity identity;
    if (const int error = ReadIdentity(m_work.get(), from, identity))
        return error;
    std::string record;
    AppendMove(record, m_runId, from, folder, name, identity);
    if (write(record))
        return 0;
    m_ahead.request_stop();
    return JournalFailed;
}

int RunJournal::recordLink(const std::string &from, const char *folder, const std::string &name,
                           const struct stat &file)
{
    if (write(ClaimRecord(m_runId, "link", from, folder, name, IdentityOf(file), file.st_nlink)))
        return 0;
    m_ahead.request_stop();
    return JournalFailed;
}

const std::vector<JournalClaim> &RunJournal::earlierClaims()
{
    if (!m_earlierClaims) {
        m_earlierClaims.emplace();
        for (JournalRun &run : ReadJournal(m_workDir, false)) {
            if (run.Id != m_runId)
                m_earlierClaims->insert(m_earlierClaims->end(), run.Claims.begin(), run.Claims.end());
        }
    }
    return *m_earlierClaims;
}

std::vector<JournalRun> ReadJournal(const std::string &workDir, bool movesToo)
{
    std::vector<JournalRun> runs;
    const UniqueFd work = OpenWorkDir(workDir);
    if (!work)
        return runs;
    const UniqueFd fd(::openat(work.get(), JournalName, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat st = {};
    if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return runs;
    const QByteArray bytes = ReadAll(fd.get(), st.st_size);

    std::unordered_map<std::string, std::size_t> byId;
    qsizetype begin = 0;
    // Only lines that end with a line break are whole: a cut last record is left out.
    for (qsizetype end = bytes.indexOf('\n'); end >= 0; begin = end + 1, end = bytes.indexOf('\n', begin)) {
        const QByteArrayView line = QByteArrayView(bytes).sliced(begin, end - begin);
        if (!movesToo && (line.startsWith(R"({"event":"move",)") || line.startsWith(R"({"event":"folder",)")))
            continue;
        const QJsonDocument document = QJsonDocument::fromJson(line.toByteArray());
        if (!document.isObject())
            continue;
        const QJsonObject record = document.object();
        const std::string id = record.value(QStringLiteral("run")).toString().toStdString();
        const QString event = record.value(QStringLiteral("event")).toString();
        if (id.empty())
            continue;
        const auto [known, added] = byId.emplace(id, runs.size());
        if (added) {
            runs.emplace_back();
            runs.back().Id = id;
        }
        JournalRun &run = runs[known->second];
        if (event == u"start") {
            run.At = record.value(QStringLiteral("at")).toString();
        } else if (event == u"folder") {
            const std::string folder = record.value(QStringLiteral("folder")).toString().toStdString();
            if (IsRunFolder(folder))
                run.CreatedFolders.push_back(folder);
        } else if (event == u"move") {
            if (auto move = MoveFrom(record))
                run.Moves.push_back(std::move(*move));
        } else if (event == u"undone") {
            run.Undone = true;
        } else if (event == u"claim") {
            if (auto claim = ClaimFrom(record))
                run.Claims.push_back(std::move(*claim));
        }
    }
    return runs;
}

bool RecordUndone(const std::string &workDir, const std::string &runId, int back,
                  const std::vector<JournalStay> &stayed)
{
    const UniqueFd work = OpenWorkDir(workDir);
    UniqueFd fd;
    if (!work || OpenForAppend(work.get(), fd) != 0)
        return false;
    std::string record = RecordHead("undone", runId);
    record += ',';
    AppendField(record, "at", NowUtc());
    record += ',';
    AppendNumberField(record, "back", back);
    record += ",\"stayed\":[";
    for (std::size_t i = 0; i < stayed.size(); ++i) {
        const JournalStay &stay = stayed[i];
        record += i ? ",{" : "{";
        AppendName(record, "from", stay.Move.From);
        record += ',';
        AppendField(record, "to", stay.Move.Folder);
        record += ',';
        AppendName(record, "name", stay.Move.Name);
        record += ',';
        AppendField(record, "why", stay.Why.toStdString());
        record += '}';
    }
    record += "]}\n";
    return WriteAll(fd.get(), record) == 0;
}
