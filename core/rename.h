// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/filerow.h"
#include "core/folders.h"

#include <QStringList>

#include <sys/types.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class ProgressSink;
class RunJournal;

// Why a final name cannot become a file name in "final"; the window's tool
// tips, the run's summary and the command line all say it in the same words
// (NameRefusalText).
enum class NameRefusal : std::uint8_t {
    None,
    // Empty, or blanks only.
    Blank,
    // Starts with ".": a hidden file, which listings and scans skip.
    Hidden,
    // More than 255 bytes once ".kar" is added.
    TooLong,
    Slash,
    // A tab, a line break or another character below 32.
    Control,
    // One of \ : * ? " < > |, which other systems' disks refuse.
    Reserved,
    // Half of a UTF-16 surrogate pair, which has no UTF-8 form.
    Invalid,
};
inline constexpr int NameRefusalCount = int(NameRefusal::Invalid) + 1;

// Why a run kept files back in the folder worked on: one system error and
// how many files it kept back.
struct KeptBackCause
{
    int error = 0;
    int files = 0;
};

struct RenameReport
{
    int final = 0;
    int doublon = 0;
    int tailleDifferente = 0;
    // Files the run kept back where they were (their destination was Reste),
    // including rows a stop left unreached.
    int keptBack = 0;
    // Files that were gone when their turn came (another program, another run).
    int vanished = 0;
    // Rows left unreached because the run was asked to stop.
    int unreached = 0;
    // One entry per distinct error, in the order first met.
    std::vector<KeptBackCause> causes;
    // Files sent to "TailleDifferente" under their old names because their
    // final name was refused, by NameRefusal.
    std::array<int, NameRefusalCount> refused{};
    // Why the run stopped early, for the user: its journal could not be
    // written, so the files from there on stayed. Empty when it went through.
    QString journalError;

    void addCause(int error);
};

// The run's counts as one French sentence; stayed is what the scan after the
// run still lists of the files it was given.
QString RenameSummaryText(const RenameReport &report, int stayed);
// One French line for a cause: how many files it kept back, and why.
QString KeptBackCauseText(const KeptBackCause &cause);
// One French line per refusal cause of the run's final names: how many
// files went to "TailleDifferente" for it.
QStringList RefusedNameLines(const RenameReport &report);

// How many of the target rows' files (the selected rows, or all rows when
// none is selected) the scan made after the run still lists.
int ListedTargets(const std::vector<FileRow> &rows, const std::vector<int> &selectedRows,
                  const std::vector<FileRow> &rescan);

// The question asked before a renaming run; line breaks are carriage returns;
// the folder is shown escaped (ShownText).
QString ConfirmRenameText(const QString &workDir);

// The file name that FinalName gives in "final" (UTF-8, with ".kar"), or an
// empty string when it cannot be exactly one visible name there, *why then
// saying the reason: "/", NUL, control characters, \ : * ? " < > |, more than
// 255 bytes, an empty or blank-only name, or one starting with "." (hidden
// from listings).
std::string FinalFileName(const QString &finalName, NameRefusal *why = nullptr);
// Why FinalFileName refuses the name, or None.
NameRefusal FinalNameRefusal(const QString &finalName);
// "nom refusé : il contient « / »" and the like.
QString NameRefusalText(NameRefusal why);

// Why no file can be moved from the folder workFd into the run's folder `where`,
// whatever the file's name: it is not a folder of its own (ENOTDIR, a link
// too), lies on another file system or mount (EXDEV), or cannot be written
// (EROFS, EACCES). 0 when moves may succeed, or when the folder is not there
// yet. A name already taken there is found before EACCES, not before the others.
int FolderRefusal(int workFd, Destination where);

// The open folders of one renaming run.
class RenameFolders
{
public:
    // Creates "TailleDifferente", "doublon" and "final" in workDir (an
    // existing folder is fine) and opens them; a folder that cannot be opened
    // takes no file. With a journal, a folder is made only once the journal
    // has recorded that the run makes it, and every move goes through it.
    explicit RenameFolders(const std::string &workDir, RunJournal *journal = nullptr);

    int work() const { return folder(Destination::Reste); }
    int final() const { return folder(Destination::Final); }
    int doublon() const { return folder(Destination::Doublon); }
    int tailleDifferente() const { return folder(Destination::TailleDifferente); }
    // A folder by what it holds; Reste is the folder worked on.
    int folder(Destination where) const { return m_fds[where].get(); }
    // Why that folder could not be opened (its creation's error when that
    // failed), or 0.
    int openError(Destination where) const { return m_errors[where]; }
    RunJournal *journal() const { return m_journal; }

private:
    PerDestination<UniqueFd> m_fds;
    PerDestination<int> m_errors{};
    RunJournal *m_journal = nullptr;
};

// What became of one row's file.
struct MoveOutcome
{
    Destination where = Destination::Reste;
    // For a file that stayed: the error that kept it back.
    int error = 0;
    // The file was not there any more.
    bool vanished = false;
    // Why its final name was refused, when it was.
    NameRefusal refused = NameRefusal::None;
    // It stayed because the journal could not take the move's record: the
    // run stops (the journal says why).
    bool journalFailed = false;
};

// Moves one row's file into "final" under its new name or, when that name is
// taken there (or refused), into "doublon" (taken by a file with exactly the
// same bytes) or "TailleDifferente" (anything else: other bytes, a folder or a
// link, a refused name), under its old name. Any other failure leaves the file
// where it is. A file found already under its name in the folder it goes to
// by an earlier run's own link (a move cut short between its link and its
// unlink, as the journal shows) loses its name in the folder worked on and
// counts there; a second name the user gave it is never taken away.
MoveOutcome MoveRow(const RenameFolders &folders, const FileRow &row);

// Moves the target rows' files, each recorded beforehand in the folder's
// journal (see journal.h) so that the run can be undone. The caller scans
// again afterwards. Once *stop is true, or the journal cannot be written, the
// rows not yet reached stay where they are.
RenameReport RenameFiles(const std::string &workDir, const std::vector<FileRow> &rows,
                         const std::vector<int> &selectedRows, ProgressSink *progress = nullptr,
                         const std::atomic<bool> *stop = nullptr);
