// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/uniquefd.h"

#include <QString>

#include <sys/stat.h>
#include <sys/types.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// The journal of the renaming runs of a folder: a hidden file in that folder,
// so that it travels with the collection and the scan never lists it. One
// JSON object per line, only ever appended to:
//   {"event":"start","run":ID,"at":UTC time}
//   {"event":"folder","run":ID,"folder":"final"}          about to create it
//   {"event":"move","run":ID,"from":OLD,"to":"final","name":NEW,"dev":…,"ino":…,"size":…,"mtime":…}
//   {"event":"undone","run":ID,"at":…,"back":N,"stayed":[{"from":…,"to":…,"name":…,"why":…}]}
//   {"event":"claim","run":ID,"by":"link","from":OLD,"to":"final","name":NEW,"dev":…,"ino":…,"size":…,"mtime":…,"links":N}
// A claim is a name that a move makes on its way and that a killed program
// leaves behind: a second name by a link (written before the link, with the
// file's identity and how many names it had), so that only a name of the
// program's own making is ever taken away again. A reader that does not know
// a kind of record skips it.
// A name that is not valid UTF-8 is written as base64 under "from64" or
// "name64" instead; numbers are written as strings, as JSON readers keep
// only 53 bits of a number. Each record is written before the step it
// announces: a killed program loses nothing it wrote. No sync is asked for:
// one costs more than the whole run, and only a power cut would need it.
inline constexpr const char *JournalName = ".tunabel-journal";

// A file as the system knows it, whatever its name. A move keeps all four;
// the size and the modification time tell a new file that took the inode
// number of a removed one (file systems reuse them at once).
struct FileIdentity
{
    dev_t Dev = 0;
    ino_t Ino = 0;
    off_t Size = 0;
    qint64 MtimeNs = 0;
    bool operator==(const FileIdentity &) const = default;
};

FileIdentity IdentityOf(const struct stat &st);

// A name that a run made on the way of a move (see "claim" above).
struct JournalClaim
{
    enum class Way { Link };
    Way By = Way::Link;
    std::string From; // the old name (raw bytes)
    std::string Folder; // where the new name is: "final", "doublon", "TailleDifferente"
    std::string Name; // the new name (raw bytes)
    // The file given a second name.
    FileIdentity Identity;
    // How many names it had before the link.
    unsigned long long Links = 0;
};

// Writes one renaming run into the journal of its folder.
class RunJournal
{
public:
    // A move into "final" that the run is going to try: old name, new name.
    struct Planned
    {
        std::string From;
        std::string Name;
        // The file as the scan found it, when known: then its record needs
        // no lookup.
        std::optional<FileIdentity> Known;
    };

    // Opens (or makes) the journal of workDir and writes the run's first
    // record. Check ok(): a run whose journal cannot be written moves nothing.
    explicit RunJournal(const std::string &workDir);
    ~RunJournal();
    RunJournal(const RunJournal &) = delete;
    RunJournal &operator=(const RunJournal &) = delete;

    // False once a record could not be written: the run stops there.
    bool ok() const { return m_failed.isEmpty(); }
    // Why the run stopped, in a sentence for the user; empty while ok().
    const QString &error() const { return m_failed; }

    // Records that the run is about to create folder in the work folder.
    bool recordFolder(const char *folder);
    // The moves into "final" of the whole run, in the order they will be
    // made. Their files' identities are read and their records written on
    // another thread, in a few large writes, while the moves go on: reading
    // an identity costs a third of a move, and a move waits only for its own
    // record.
    void announce(std::vector<Planned> moves);
    // Makes sure that the record of this move is on disk, announced or
    // written now. 0 when it is; otherwise the move must not be made: the
    // errno of reading the file's identity (the file is gone, most often; the
    // run goes on), or JournalFailed when the journal cannot be written (the
    // run stops, error() says why).
    static constexpr int JournalFailed = -1;
    int beforeMove(const std::string &from, const char *folder, const std::string &name);
    // Records that the move of `from` into folder/name is about to give the
    // file (as lstat sees it) its new name by a link. 0, or JournalFailed:
    // then the link must not be made.
    int recordLink(const std::string &from, const char *folder, const std::string &name, const struct stat &file);
    // The claims that earlier runs of this folder wrote down, read from the
    // journal when first asked for.
    const std::vector<JournalClaim> &earlierClaims();

private:
    void writeAhead(std::stop_token stop);
    bool write(const std::string &records);

    std::string m_workDir;
    UniqueFd m_work;
    UniqueFd m_fd;
    std::string m_runId;
    std::optional<std::vector<JournalClaim>> m_earlierClaims;
    QString m_failed;

    // Shared with the thread that writes ahead: it fills m_written[i] and
    // m_aheadError, then publishes them through m_ready (how many planned
    // moves are settled, written or not).
    std::vector<Planned> m_planned;
    std::vector<char> m_written;
    std::atomic<std::size_t> m_ready = 0;
    QString m_aheadError;
    std::atomic<bool> m_aheadFailed = false;
    std::size_t m_next = 0;
    std::jthread m_ahead;
};

// What the journal says about the runs, as far as its records can be read
// whole; a cut or damaged line is skipped, never half-used.
struct JournalMove
{
    std::string From; // the old name in the work folder (raw bytes)
    std::string Folder; // "final", "doublon" or "TailleDifferente"
    std::string Name; // the name there (raw bytes)
    FileIdentity Identity;
};

struct JournalStay
{
    JournalMove Move;
    QString Why;
};

struct JournalRun
{
    std::string Id;
    QString At; // UTC, as written
    std::vector<std::string> CreatedFolders;
    std::vector<JournalMove> Moves;
    std::vector<JournalClaim> Claims;
    bool Undone = false;
};

// The runs of the journal of workDir, oldest first; none when it cannot be
// read. With movesToo false, the runs and their claims alone (their moves and
// folders are skipped unread: a run of 100,000 files would take a second to parse).
std::vector<JournalRun> ReadJournal(const std::string &workDir, bool movesToo = true);

// Appends the record that a run was undone. False when it cannot be written.
bool RecordUndone(const std::string &workDir, const std::string &runId, int back,
                  const std::vector<JournalStay> &stayed);
