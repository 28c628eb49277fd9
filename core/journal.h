#pragma once

#include "uniquefd.h"

#include <QString>

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <vector>

// The journal of the renaming runs of a folder: a hidden file in that folder,
// so that it travels with the collection and the scan never lists it. One
// JSON object per line, only ever appended to:
//   {"event":"start","run":ID,"at":UTC time}
//   {"event":"folder","run":ID,"folder":"final"}          about to create it
//   {"event":"move","run":ID,"from":OLD,"to":"final","name":NEW,"dev":…,"ino":…,"size":…,"mtime":…}
//   {"event":"undone","run":ID,"at":…,"back":N,"stayed":[{"from":…,"to":…,"name":…,"why":…}]}
// A name that is not valid UTF-8 is written as base64 under "from64" or
// "name64" instead. Each record is written before the step it announces:
// a killed program loses nothing it wrote. No sync is asked for: the cost of
// one would exceed the run's, and a power cut is the disk's own business.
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

// Writes one renaming run into the journal of its folder.
class RunJournal
{
public:
    // Opens (or makes) the journal of workDir and writes the run's first
    // record. Check ok(): a run whose journal cannot be written moves nothing.
    explicit RunJournal(const std::string &workDir);
    RunJournal(const RunJournal &) = delete;
    RunJournal &operator=(const RunJournal &) = delete;

    // False once a record could not be written: the run stops there.
    bool ok() const { return m_failed.isEmpty(); }
    // Why the run stopped, in a sentence for the user; empty while ok().
    const QString &error() const { return m_failed; }
    const std::string &runId() const { return m_runId; }

    // Records that the run is about to create folder in the work folder.
    bool recordFolder(const char *folder);
    // Queues the record of a move that the run will make, to be written with
    // the others by writeAnnounced(): one write for many moves. A file that
    // is no longer there is not announced.
    void announce(const std::string &from, const char *folder, const std::string &name);
    bool writeAnnounced();
    // Makes sure that the record of this move is on disk, announced or
    // written now; false when it is not, and then the move must not be made.
    bool beforeMove(const std::string &from, const char *folder, const std::string &name);

private:
    struct Announced
    {
        std::string from;
        const char *folder;
        std::string name;
    };

    bool identityOf(const std::string &name, FileIdentity &identity) const;
    void appendMove(std::string &out, const std::string &from, const char *folder, const std::string &name,
                    const FileIdentity &identity) const;
    bool write(const std::string &records);

    UniqueFd m_work;
    UniqueFd m_fd;
    std::string m_runId;
    QString m_failed;
    std::string m_pending;
    std::vector<Announced> m_announced;
    std::size_t m_nextAnnounced = 0;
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
    bool Undone = false;
};

// The runs of the journal of workDir, oldest first; none when it cannot be read.
std::vector<JournalRun> ReadJournal(const std::string &workDir);

// Appends the record that a run was undone. False when it cannot be written.
bool RecordUndone(const std::string &workDir, const std::string &runId, int back,
                  const std::vector<JournalStay> &stayed);
