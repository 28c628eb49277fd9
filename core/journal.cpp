// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/journal.h"

#include "core/errortext.h"
#include "core/folders.h"
#include "core/fsops.h"
#include "core/fullio.h"
#include "core/run/journalrecord.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <unordered_set>

namespace {

// Announced records go out in writes of about this size.
constexpr std::size_t WriteChunk = 64 * 1024;

QString CannotWrite(int error)
{
    return QCoreApplication::translate(
               "RunJournal",
               "Le journal des renommages (%1) ne peut pas être écrit : %2. Le renommage s'arrête là : "
               "aucun autre fichier n'est déplacé.")
        .arg(QString::fromLatin1(JournalName), ErrorText(error));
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
    return WriteFull(fd, bytes.data(), bytes.size());
}

// File systems that show every file with the owner and mode the mount
// gives (FAT, exFAT, NTFS, and FUSE, through which sticks, phones and network
// mounts often come): a mode there says nothing of who may write.
bool ModesFixedByMount(int fd)
{
    struct statfs fs = {};
    if (::fstatfs(fd, &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x4d44: // FAT
    case 0x2011bab0: // exFAT
    case 0x5346544e: // NTFS (ntfs-3g, ntfs)
    case 0x7366746e: // NTFS (ntfs3)
    case 0x65735546: // FUSE
        return true;
    default: return false;
    }
}

// Why the journal cannot be believed (the end of a sentence that starts with
// its name), or an empty text when it is the user's own: a regular file of
// one name, owned by the user, that nobody else may write.
QString Distrust(int error, const struct stat *st, bool modesFixed)
{
    if (error == ELOOP)
        return QCoreApplication::translate("RunJournal", "est un lien symbolique");
    // Something that is no file at all is no journal: it cannot be written.
    if (!st || !S_ISREG(st->st_mode))
        return {};
    if (st->st_nlink != 1)
        return QCoreApplication::translate("RunJournal",
                                           "a un autre nom (un lien physique) par lequel un autre a pu l'écrire");
    if (st->st_uid != ::geteuid())
        return QCoreApplication::translate("RunJournal", "appartient à un autre utilisateur");
    if (!modesFixed && (st->st_mode & (S_IWGRP | S_IWOTH)))
        return QCoreApplication::translate("RunJournal", "peut être modifié par d'autres utilisateurs");
    return {};
}

QString UndoRefused(const QString &why)
{
    return QCoreApplication::translate("RunJournal",
                                       "Rien n'est annulé : le journal des renommages (%1) %2, il n'est donc pas cru ; "
                                       "s'il est bien le vôtre, rendez-le à vous seul (un seul nom, chmod 600) et "
                                       "recommencez.")
        .arg(QString::fromLatin1(JournalName), why);
}

QString RunRefused(const QString &why)
{
    return QCoreApplication::translate("RunJournal",
                                       "Le renommage ne commence pas : le journal des renommages (%1) %2 ; s'il est "
                                       "bien le vôtre, rendez-le à vous seul (un seul nom, chmod 600), sinon "
                                       "déplacez-le hors du répertoire.")
        .arg(QString::fromLatin1(JournalName), why);
}

// Writes the records and makes sure they are on disk; 0 or the errno.
int WriteAndSync(int fd, std::string_view bytes)
{
    if (const int error = WriteAll(fd, bytes))
        return error;
    while (::fdatasync(fd) != 0) {
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

// Opens the journal of the folder workFd for appending: a regular file, never
// through a link, the user's own; one it makes can be written by the user
// alone, and is made to last (the folder's entry is synced). The line break
// that a cut last record lacks is added, so that the next record starts a
// line of its own. 0 or the errno; with *refused set, a journal not to be
// believed.
int OpenForAppend(int workFd, UniqueFd &fd, QString *refused)
{
    constexpr int Flags = O_RDWR | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    fd.reset(::openat(workFd, JournalName, Flags | O_CREAT | O_EXCL, 0600));
    if (fd) {
        // The moves it will announce must not outlive the journal's name.
        return ::fsync(workFd) == 0 ? 0 : errno;
    }
    if (errno == EEXIST)
        fd.reset(::openat(workFd, JournalName, Flags));
    if (!fd) {
        const int error = errno;
        if (QString why = Distrust(error, nullptr, false); !why.isEmpty())
            *refused = why;
        return error;
    }
    struct stat st = {};
    if (::fstat(fd.get(), &st) != 0)
        return errno;
    if (!S_ISREG(st.st_mode))
        return EINVAL;
    if (QString why = Distrust(0, &st, ModesFixedByMount(fd.get())); !why.isEmpty()) {
        *refused = why;
        fd.reset();
        return EPERM;
    }
    char last = '\n';
    if (st.st_size > 0 && ::pread(fd.get(), &last, 1, st.st_size - 1) != 1)
        return errno ? errno : EIO;
    return last == '\n' ? 0 : WriteAll(fd.get(), "\n");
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
    QString refused;
    if (const int error = OpenForAppend(m_work.get(), m_fd, &refused)) {
        m_failed = refused.isEmpty() ? CannotWrite(error) : RunRefused(refused);
        return;
    }
    // Synced with the first record that announces a step.
    write(StartRecord(m_runId, NowUtc()), false);
}

bool RunJournal::write(const std::string &records, bool sync)
{
    if (!ok())
        return false;
    if (const int error = sync ? WriteAndSync(m_fd.get(), records) : WriteAll(m_fd.get(), records)) {
        m_failed = CannotWrite(error);
        return false;
    }
    return true;
}

bool RunJournal::recordFolder(const char *folder)
{
    return write(FolderRecord(m_runId, folder), true);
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
        if (ReadIdentity(m_work.get(), m_planned[i].from, identity) == 0) {
            AppendMoveRecord(pending, m_runId, m_planned[i].from, DestinationName(Destination::Final),
                             m_planned[i].name, identity);
            m_written[i] = 1;
        }
        if (i + 1 < count && i + 1 - batchStart < batch && pending.size() < WriteChunk)
            continue;
        // The batch's moves wait for their records to be on disk, while the
        // moves of the batch before go on.
        if (const int error = WriteAndSync(m_fd.get(), pending)) {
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

RunJournal::MoveRecord RunJournal::beforeMove(const std::string &from, const char *folder, const std::string &name)
{
    if (!ok())
        return {0, true};
    if (m_next < m_planned.size() && std::strcmp(folder, DestinationName(Destination::Final)) == 0
        && m_planned[m_next].from == from && m_planned[m_next].name == name) {
        const std::size_t index = m_next++;
        for (std::size_t ready = m_ready.load(std::memory_order_acquire); ready <= index;
             ready = m_ready.load(std::memory_order_acquire))
            m_ready.wait(ready, std::memory_order_acquire);
        if (m_written[index])
            return {};
        if (m_aheadFailed.load(std::memory_order_acquire)) {
            m_failed = m_aheadError;
            m_ahead.request_stop();
            return {0, true};
        }
        // Its identity could not be read ahead: try now, and learn why.
    }
    FileIdentity identity;
    if (const int error = ReadIdentity(m_work.get(), from, identity))
        return {error, false};
    std::string record;
    AppendMoveRecord(record, m_runId, from, folder, name, identity);
    if (write(record, true))
        return {};
    m_ahead.request_stop();
    return {0, true};
}

bool RunJournal::recordLink(const std::string &from, const char *folder, const std::string &name,
                            const struct stat &file)
{
    return writeClaim(JournalClaim::Way::Link, from, folder, name, file);
}

bool RunJournal::recordClaim(const std::string &from, const char *folder, const std::string &name,
                             const struct stat &claim)
{
    return writeClaim(JournalClaim::Way::Create, from, folder, name, claim);
}

bool RunJournal::writeClaim(JournalClaim::Way by, const std::string &from, const char *folder, const std::string &name,
                            const struct stat &file)
{
    if (write(ClaimRecord(m_runId, by, from, folder, name, IdentityOf(file), file.st_nlink), true))
        return true;
    m_ahead.request_stop();
    return false;
}

void RunJournal::removeLeftClaims()
{
    if (m_claimsRemoved || !m_work)
        return;
    m_claimsRemoved = true;
    RemoveLeftClaims(m_work.get(), earlierClaims());
}

void RemoveLeftClaims(int workFd, const std::vector<JournalClaim> &claims)
{
    const FsOps &ops = CurrentFsOps();
    for (const JournalClaim &claim : claims) {
        if (claim.by != JournalClaim::Way::Create)
            continue;
        UniqueFd folder;
        int dirFd = workFd;
        if (!claim.folder.empty()) {
            folder = OpenSubfolder(workFd, RunFolderNamed(claim.folder).value_or(Destination::TailleDifferente));
            dirFd = folder.get();
        }
        struct stat st = {};
        if (dirFd >= 0 && ops.fstatat(dirFd, claim.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)
            && st.st_size == 0 && st.st_nlink == 1 && IdentityOf(st) == claim.identity)
            ops.unlinkat(dirFd, claim.name.c_str(), 0);
    }
}

bool OwnLinkClaimed(const std::vector<JournalClaim> &claims, const std::string &from, std::string_view folder,
                    const std::string &name, const struct stat &file)
{
    for (const JournalClaim &claim : claims) {
        if (claim.by == JournalClaim::Way::Link && claim.from == from && claim.folder == folder && claim.name == name
            && claim.identity.Dev == file.st_dev && claim.identity.Ino == file.st_ino
            && claim.links + 1 == file.st_nlink)
            return true;
    }
    return false;
}

int RecordUndoClaim(const std::string &workDir, const std::string &runId, const std::string &from,
                    const std::string &name, const struct stat &claim)
{
    const UniqueFd work = OpenWorkDir(workDir);
    UniqueFd fd;
    if (!work)
        return errno;
    QString refused;
    if (const int error = OpenForAppend(work.get(), fd, &refused))
        return error;
    return WriteAndSync(
        fd.get(), ClaimRecord(runId, JournalClaim::Way::Create, from, "", name, IdentityOf(claim), claim.st_nlink));
}

const std::vector<JournalClaim> &RunJournal::earlierClaims()
{
    if (!m_earlierClaims) {
        m_earlierClaims.emplace();
        *m_earlierClaims = ReadClaims(m_workDir, m_runId);
    }
    return *m_earlierClaims;
}

namespace {

// The longest record the program writes is a move of two names of 255 bytes,
// every byte escaped (6 bytes each), with its numbers: a longer line is no
// record, and is skipped without being held.
constexpr off_t MaxRecord = 8 * 1024;
// The journal is read from its end in pieces of this size.
constexpr off_t ReadPiece = 64 * 1024;

// Reads up to size bytes at offset at; how many were read.
std::size_t ReadAt(int fd, char *into, std::size_t size, off_t at)
{
    const ssize_t got = ReadFull(fd, into, size, at);
    return got < 0 ? 0 : std::size_t(got);
}

// The whole lines of a journal, newest first. It holds one window of the file
// (ReadPiece + MaxRecord bytes) whatever the file's size, and stops once it
// has read `budget` bytes.
class LinesBackward
{
public:
    LinesBackward(int fd, off_t size, off_t budget)
        : m_fd(fd)
        , m_budget(budget)
        , m_window(std::size_t(ReadPiece + MaxRecord))
    {
        // A cut last line (no line break) is no record.
        const off_t last = size > 0 ? newlineBefore(size) : -1;
        m_pos = last + 1;
    }

    // The line before the last one given, without its line break, and the
    // offset of its first byte; empty and tooLong for a line longer than any
    // record. False at the start of the file, or once the budget is spent.
    bool previous(std::string_view &line, off_t &at, bool &tooLong)
    {
        if (m_pos <= 0 || m_spent)
            return false;
        const off_t end = m_pos - 1; // its line break
        const off_t start = newlineBefore(end) + 1;
        if (m_spent)
            return false;
        tooLong = end - start > MaxRecord;
        line = tooLong ? std::string_view()
                       : std::string_view(m_window.data() + (start - m_start), std::size_t(end - start));
        at = start;
        m_pos = start;
        return true;
    }

    // The next line given is the one that ends just before offset.
    void jumpTo(off_t offset) { m_pos = std::min(m_pos, offset); }
    // Whether the budget ran out before the start of the file.
    bool spent() const { return m_spent; }

private:
    // The offset of the last line break before pos, or -1. The window holds
    // at least the MaxRecord bytes before pos afterwards, unless the line is
    // longer.
    off_t newlineBefore(off_t pos)
    {
        if (pos > m_end || (pos - MaxRecord - 1 < m_start && m_start > 0))
            load(pos);
        if (const void *found = ::memrchr(m_window.data(), '\n', std::size_t(pos - m_start)))
            return m_start + (static_cast<const char *>(found) - m_window.data());
        if (m_start == 0)
            return -1;
        // Longer than any record: looked through, piece by piece, never held.
        off_t piece = m_start;
        m_end = m_start = 0;
        while (piece > 0) {
            const off_t from = std::max<off_t>(0, piece - ReadPiece);
            // A hole (a sparse file) holds no line break: stepped over whole.
            if (isHole(from, piece)) {
                off_t low = 0;
                off_t high = from;
                while (low < high) {
                    const off_t middle = low + (high - low) / 2;
                    if (isHole(middle, piece))
                        high = middle;
                    else
                        low = middle + 1;
                }
                piece = low;
                continue;
            }
            if (!take(piece - from))
                return -1;
            const std::size_t got = ReadAt(m_fd, m_window.data(), std::size_t(piece - from), from);
            if (const void *found = ::memrchr(m_window.data(), '\n', got))
                return from + (static_cast<const char *>(found) - m_window.data());
            piece = from;
        }
        return -1;
    }

    // Whether the file's bytes [from, to) are all a hole.
    bool isHole(off_t from, off_t to) const
    {
        const off_t data = ::lseek(m_fd, from, SEEK_DATA);
        return data >= to || (data < 0 && errno == ENXIO);
    }

    void load(off_t end)
    {
        m_start = std::max<off_t>(0, end - off_t(m_window.size()));
        if (!take(end - m_start)) {
            m_end = m_start = 0;
            return;
        }
        m_end = m_start + off_t(ReadAt(m_fd, m_window.data(), std::size_t(end - m_start), m_start));
    }

    bool take(off_t bytes)
    {
        m_budget -= bytes;
        m_spent = m_spent || m_budget < 0;
        return !m_spent;
    }

    int m_fd;
    off_t m_budget;
    bool m_spent = false;
    std::vector<char> m_window;
    off_t m_start = 0; // the file's bytes [m_start, m_end) are in m_window
    off_t m_end = 0;
    off_t m_pos = 0;
};

} // namespace

RunToUndo ReadRunToUndo(int fd, bool movesToo, off_t budget)
{
    RunToUndo found;
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return found;
    LinesBackward lines(fd, st.st_size, budget);
    // Runs whose newest undone record left nothing where the run put them.
    std::unordered_set<std::string> done;
    std::unordered_set<std::string> decided;
    std::optional<JournalRun> run;
    bool alone = true;
    std::string_view line;
    off_t at = 0;
    bool tooLong = false;
    while (lines.previous(line, at, tooLong)) {
        if (tooLong)
            continue;
        const std::optional<JournalRecord> record = JournalRecord::decode(line);
        if (!record)
            continue;
        const std::string &id = record->run();
        const JournalEvent event = record->event();
        if (id.empty())
            continue;
        if (run && id != run->id) {
            alone = false;
            continue;
        }
        if (!run) {
            // The newest undone record of a run decides whether it is done.
            if (event == JournalEvent::Undone && decided.insert(id).second && record->undoneWhole()) {
                done.insert(id);
                alone = false;
                // Its records lie, alone, between its start and here.
                if (const auto start = record->runStart(); start && *start < at)
                    lines.jumpTo(*start);
                continue;
            }
            if (done.count(id)) {
                alone = false;
                continue;
            }
            run.emplace();
            run->id = id;
            if (!movesToo)
                break;
        }
        if (event == JournalEvent::Start) {
            run->at = record->startedAt();
            run->start = at;
            break;
        }
        if (event == JournalEvent::Folder) {
            if (auto folder = record->createdFolder())
                run->createdFolders.push_back(std::move(*folder));
        } else if (event == JournalEvent::Move) {
            if (auto move = record->move())
                run->moves.push_back(std::move(*move));
        }
    }
    found.unknown = !run && lines.spent();
    if (run) {
        // Read newest first: put back in the order of the run.
        std::reverse(run->moves.begin(), run->moves.end());
        std::reverse(run->createdFolders.begin(), run->createdFolders.end());
        run->alone = alone;
        found.run = std::move(run);
    }
    return found;
}

namespace {

// The journal of workDir opened for reading when it is there and believed;
// otherwise no descriptor, and *why says why it is not believed (empty when
// there is none, or no regular file, to read).
UniqueFd OpenJournalToRead(const std::string &workDir, struct stat &st, QString &why)
{
    const UniqueFd work = OpenWorkDir(workDir);
    if (!work)
        return {};
    UniqueFd fd(::openat(work.get(), JournalName, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    const int error = fd ? 0 : errno;
    if (fd && (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)))
        return {};
    why = Distrust(error, fd ? &st : nullptr, fd && ModesFixedByMount(fd.get()));
    return why.isEmpty() ? std::move(fd) : UniqueFd();
}

} // namespace

RunToUndo ReadRunToUndo(const std::string &workDir, bool movesToo, off_t budget)
{
    RunToUndo found;
    struct stat st = {};
    QString why;
    const UniqueFd fd = OpenJournalToRead(workDir, st, why);
    if (!why.isEmpty())
        found.refused = UndoRefused(why);
    if (!fd)
        return found;
    return ReadRunToUndo(fd.get(), movesToo, budget);
}

bool RecordUndone(const std::string &workDir, const std::string &runId, int back, const std::vector<UndoLeftFile> &left,
                  int unreached, off_t aloneFrom)
{
    const UniqueFd work = OpenWorkDir(workDir);
    UniqueFd fd;
    QString refused;
    if (!work || OpenForAppend(work.get(), fd, &refused) != 0)
        return false;
    std::string records;
    int stillThere = unreached;
    for (const UndoLeftFile &file : left) {
        records += UndoLeftRecord(runId, file);
        stillThere += file.stillThere ? 1 : 0;
    }
    records += UndoneRecord(runId, NowUtc(), back, stillThere, aloneFrom);
    return WriteAll(fd.get(), records) == 0;
}

std::vector<JournalClaim> ReadClaims(const std::string &workDir, const std::string &exceptRun)
{
    std::vector<JournalClaim> claims;
    struct stat st = {};
    QString distrusted;
    const UniqueFd fd = OpenJournalToRead(workDir, st, distrusted);
    if (!fd)
        return claims;
    // Claims are few (a run makes them only where there are no links, or to
    // mend a killed link): every line is looked at, one window held.
    LinesBackward lines(fd.get(), st.st_size, WholeJournal);
    std::string_view line;
    off_t at = 0;
    bool tooLong = false;
    while (lines.previous(line, at, tooLong)) {
        if (tooLong || !JournalRecord::mayBeClaim(line))
            continue;
        const std::optional<JournalRecord> record = JournalRecord::decode(line);
        if (!record || record->event() != JournalEvent::Claim || record->run() == exceptRun)
            continue;
        if (auto claim = record->claim())
            claims.push_back(std::move(*claim));
    }
    std::reverse(claims.begin(), claims.end());
    return claims;
}
