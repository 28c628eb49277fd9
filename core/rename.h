#pragma once

#include "filerow.h"

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

class ProgressSink;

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
    // takes no file.
    explicit RenameFolders(const std::string &workDir);
    ~RenameFolders();
    RenameFolders(const RenameFolders &) = delete;
    RenameFolders &operator=(const RenameFolders &) = delete;

    int work() const { return m_work; }
    int final() const { return m_final; }
    int doublon() const { return m_doublon; }
    int tailleDifferente() const { return m_taille; }

private:
    int m_work = -1;
    int m_final = -1;
    int m_doublon = -1;
    int m_taille = -1;
};

// Moves one row's file into "final" under its new name or, when that fails,
// into "doublon" (the name is taken there by a file of the same size) or
// "TailleDifferente" (another size, or a refused name), under its old name.
Destination MoveRow(const RenameFolders &folders, const FileRow &row);

// Moves the target rows' files. The caller scans again afterwards.
RenameReport RenameFiles(const std::string &workDir, const std::vector<FileRow> &rows,
                         const std::vector<int> &selectedRows, ProgressSink *progress = nullptr);
