// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/uniquefd.h"

#include <QString>

#include <sys/stat.h>
#include <sys/types.h>

#include <atomic>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// The journal of the renaming runs of a folder: a hidden file in that folder,
// so that it travels with the collection and the scan never lists it. One
// JSON object per line (written and read back by core/run/journalrecord.*),
// only ever appended to:
//   {"event":"start","run":ID,"at":UTC time}
//   {"event":"folder","run":ID,"folder":"final"}          about to create it
//   {"event":"move","run":ID,"from":OLD,"to":"final","name":NEW,"dev":…,"ino":…,"size":…,"mtime":…}
//   {"event":"stayed","run":ID,"from":…,"to":…,"name":…,"why":…}   one per file an undo left
//   {"event":"undone","run":ID,"at":…,"back":N,"stayed":K}       K files still where the run put them
//   {"event":"claim","run":ID,"by":"link","from":OLD,"to":"final","name":NEW,"dev":…,"ino":…,"size":…,"mtime":…,"links":N}
//   {"event":"claim","run":ID,"by":"create","from":OLD,"to":"final","name":NEW,"dev":…,…,"links":"1"}
// A claim is a name that a move makes on its way and that a killed program
// leaves behind: a second name by a link (written before the link, with the
// file's identity and how many names it had), or the empty file that holds
// the new name where there are no links (written once made, with its own
// identity; "to" is "" when an undo makes it in the folder worked on). Only
// a name of the program's own making is ever taken away again. A reader that
// does not know a kind of record skips it.
// (Older versions wrote the files left inside the undone record, as
// "stayed":[{"from":…,"to":…,"name":…,"why":…}]; a list that is not empty
// reads as a run undone in part.)
// A name that is not valid UTF-8 is written as base64 under "from64" or
// "name64" instead; numbers are written as strings, as JSON readers keep
// only 53 bits of a number. Each record is on disk before the step it
// announces: written, and synced (fdatasync) before the moves of its batch,
// so that neither a killed program nor a power cut leaves a move without its
// record. The journal is made with mode 0600, and its folder synced then.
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
    enum class Way { Link, Create };
    Way by = Way::Link;
    std::string from; // the old name (raw bytes)
    // Where the new name is: "final", "doublon", "TailleDifferente", or ""
    // for the folder worked on.
    std::string folder;
    std::string name; // the new name (raw bytes)
    // Link: the file given a second name. Create: the empty file made.
    FileIdentity identity;
    // Link: how many names the file had before.
    unsigned long long links = 0;
};

// True when the file (as lstat sees it under its old name `from`) has its
// second name `name` in folder by a link of the program's own, made on the
// way of a move and left by a program killed before its unlink: a link
// claim for that move and that file, which has had exactly one name more
// since. A second name the user gave the file (a hard link) is no such name.
bool OwnLinkClaimed(const std::vector<JournalClaim> &claims, const std::string &from, std::string_view folder,
                    const std::string &name, const struct stat &file);

// Removes the empty files that claims made and that are still exactly those
// files (same identity, no byte): what a move killed between its claim and
// its rename leaves. Nothing else is touched.
void RemoveLeftClaims(int workFd, const std::vector<JournalClaim> &claims);

// Appends the claim of an undo's move (the run undone, by runId) to the
// journal of workDir: an empty file made in the folder worked on, as
// fstat sees it. 0, or the errno of the write.
int RecordUndoClaim(const std::string &workDir, const std::string &runId, const std::string &from,
                    const std::string &name, const struct stat &claim);

// Writes one renaming run into the journal of its folder.
class RunJournal
{
public:
    // A move into "final" that the run is going to try: old name, new name.
    struct Planned
    {
        std::string from;
        std::string name;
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
    // another thread, a batch at a time, while the moves of the batch before
    // go on: each record holds the file as it is just before its move (not
    // as a scan minutes earlier saw it), and a move waits only for its own
    // record.
    void announce(std::vector<Planned> moves);
    // Makes sure that the record of this move is on disk, announced or
    // written now. The move may be made only when it is (written()).
    struct MoveRecord
    {
        // The errno of reading the file's identity: the file is gone, most
        // often; the run goes on.
        int identityError = 0;
        // The journal cannot be written: the run stops, error() says why.
        bool journalFailed = false;

        bool written() const { return identityError == 0 && !journalFailed; }
    };
    MoveRecord beforeMove(const std::string &from, const char *folder, const std::string &name);
    // Records that the move of `from` into folder/name is about to give the
    // file (as lstat sees it) its new name by a link. False when the journal
    // cannot be written: then the link must not be made.
    bool recordLink(const std::string &from, const char *folder, const std::string &name, const struct stat &file);
    // Records the empty file that the move of `from` made to hold its new
    // name folder/name. False when the journal cannot be written: then the
    // move must not go on.
    bool recordClaim(const std::string &from, const char *folder, const std::string &name, const struct stat &claim);
    // Removes what moves of earlier runs killed between their claim and
    // their rename left (see RemoveLeftClaims), once per run.
    void removeLeftClaims();
    // Links were refused as a file system without them refuses every one:
    // the run's later moves go straight to the claim way, without a "link"
    // record each.
    void noteLinksRefused() { m_linksRefused = true; }
    bool linksRefused() const { return m_linksRefused; }
    // The claims that earlier runs of this folder wrote down, read from the
    // journal when first asked for.
    const std::vector<JournalClaim> &earlierClaims();

private:
    void writeAhead(std::stop_token stop);
    // Appends records; with sync, returns once they are on disk.
    bool write(const std::string &records, bool sync);
    bool writeClaim(JournalClaim::Way by, const std::string &from, const char *folder, const std::string &name,
                    const struct stat &file);

    std::string m_workDir;
    UniqueFd m_work;
    UniqueFd m_fd;
    std::string m_runId;
    std::optional<std::vector<JournalClaim>> m_earlierClaims;
    bool m_claimsRemoved = false;
    bool m_linksRefused = false;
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
    std::string from; // the old name in the work folder (raw bytes)
    std::string folder; // "final", "doublon" or "TailleDifferente"
    std::string name; // the name there (raw bytes)
    FileIdentity identity;
};

// A file that an undo left where it found it (a "stayed" record), and why.
struct UndoLeftFile
{
    JournalMove move;
    QString why;
    // The file is still where the run put it (its old name was taken, or the
    // move back failed): a later undo may bring it back.
    bool stillThere = false;
};

struct JournalRun
{
    std::string id;
    QString at; // UTC, as written
    std::vector<std::string> createdFolders;
    std::vector<JournalMove> moves;
    // Undone, with no file left where the run put it. A run undone in part
    // stays to undo: the next undo tries its files again, before older runs.
    bool undone = false;
    // The offset of its start record, -1 when it has none.
    off_t start = -1;
    // Nothing but its records lies between its start and the journal's end.
    bool alone = false;
};

// The newest run of the journal of workDir not wholly undone, read from the
// journal's end: the runs wholly undone after it are skipped (at once when
// their undone record says where they start), and its own records are read
// back to its start record, no further. A line longer than any record is
// skipped unheld; the reading holds 72 KiB of the file whatever its size.
// With movesToo false, it returns on the first record of that run (only its
// Id is set). Reading stops after `budget` bytes: Unknown says so.
// A journal is believed only when it is the user's own: a regular file
// (never followed through a link) of one name, owned by the user, that
// nobody else may write (where the file system keeps modes at all). Any other
// gives no run, and Refused says why and what to do, in a sentence.
struct RunToUndo
{
    std::optional<JournalRun> run;
    QString refused;
    bool unknown = false;
};
inline constexpr off_t WholeJournal = std::numeric_limits<off_t>::max();
RunToUndo ReadRunToUndo(const std::string &workDir, bool movesToo = true, off_t budget = WholeJournal);
// The same, from a journal already open (and believed).
RunToUndo ReadRunToUndo(int fd, bool movesToo, off_t budget = WholeJournal);
// The claims written down in the journal of workDir (when it is the user's
// own), but those of the run exceptRun, oldest first.
std::vector<JournalClaim> ReadClaims(const std::string &workDir, const std::string &exceptRun = {});

// Appends the records that a run was undone, and of each file left where it
// was; the run stays to undo while one of those is still where the run put
// it. False when they cannot be written.
// unreached: files the undo did not reach (it was stopped), still in place.
// aloneFrom: where the run starts, when nothing else lies between there and
// the journal's end (a later reading skips the run at once); -1 otherwise.
bool RecordUndone(const std::string &workDir, const std::string &runId, int back, const std::vector<UndoLeftFile> &left,
                  int unreached = 0, off_t aloneFrom = -1);
