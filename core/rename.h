#pragma once

#include "filerow.h"

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

class ProgressSink;
class RunJournal;

inline constexpr const char *FinalFolder = "final";
inline constexpr const char *DoublonFolder = "doublon";
inline constexpr const char *TailleDifferenteFolder = "TailleDifferente";

enum class Destination { Final, Doublon, TailleDifferente, Stayed };

struct RenameReport
{
    int Final = 0;
    int Doublon = 0;
    int TailleDifferente = 0;
    int Stayed = 0;
    // Why the run stopped early, for the user: its journal could not be
    // written, so the files from there on stayed. Empty when it went through.
    QString JournalError;
};

// The question asked before a renaming run; line breaks are carriage returns.
QString ConfirmRenameText(const QString &workDir);

// The file name that FinalName gives in "final" (UTF-8, with ".kar"), or an
// empty string when it cannot be exactly one name there: "/", NUL, control
// characters, \ : * ? " < > |, or more than 255 bytes.
std::string FinalFileName(const QString &finalName);

// Opens one of the run's folders in dirFd, never through a symbolic link;
// -1 when it cannot be opened.
int OpenFolder(int dirFd, const char *name);

// The size of the regular file name in the folder dirFd, as lstat gives it,
// or nothing when there is no such file (or no folder: dirFd < 0).
std::optional<off_t> EntrySize(int dirFd, const char *name);

// Where a file goes when its new name cannot be taken in "final": "doublon"
// when the file already holding that name has the same size, otherwise
// "TailleDifferente" (another size, or nothing to compare with).
Destination FallbackDestination(std::optional<off_t> sourceSize, std::optional<off_t> targetSize);

// The open folders of one renaming run.
class RenameFolders
{
public:
    // Creates "TailleDifferente", "doublon" and "final" in workDir (an
    // existing folder is fine) and opens them; a folder that cannot be opened
    // takes no file. With a journal, each folder made is recorded there
    // first, and every move is recorded before it is made.
    explicit RenameFolders(const std::string &workDir, RunJournal *journal = nullptr);
    ~RenameFolders();
    RenameFolders(const RenameFolders &) = delete;
    RenameFolders &operator=(const RenameFolders &) = delete;

    int work() const { return m_work; }
    int final() const { return m_final; }
    int doublon() const { return m_doublon; }
    int tailleDifferente() const { return m_taille; }
    RunJournal *journal() const { return m_journal; }

private:
    int m_work = -1;
    int m_final = -1;
    int m_doublon = -1;
    int m_taille = -1;
    RunJournal *m_journal = nullptr;
};

// Moves one row's file into "final" under its new name or, when that fails,
// into "doublon" (the name is taken there by a file with exactly the same
// bytes) or "TailleDifferente" (anything else: other bytes, a folder or a
// link, a refused name), under its old name.
Destination MoveRow(const RenameFolders &folders, const FileRow &row);

// Moves the target rows' files, each recorded beforehand in the folder's
// journal (see journal.h) so that the run can be undone. The caller scans
// again afterwards.
RenameReport RenameFiles(const std::string &workDir, const std::vector<FileRow> &rows,
                         const std::vector<int> &selectedRows, ProgressSink *progress = nullptr);
