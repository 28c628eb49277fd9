#pragma once

#include <QCollatorSortKey>
#include <QString>

#include <optional>
#include <string>

// A collation key that moves without touching its shared count (the Qt class
// only copies), so that sorting 100,000 rows moves pointers and nothing else.
class RowSortKeyHolder : public QCollatorSortKey
{
public:
    explicit RowSortKeyHolder(QCollatorSortKey key)
        : QCollatorSortKey(nullptr)
    {
        swap(key);
    }
    RowSortKeyHolder(RowSortKeyHolder &&other) noexcept
        : QCollatorSortKey(nullptr)
    {
        swap(other);
    }
    RowSortKeyHolder(const RowSortKeyHolder &) = default;
    RowSortKeyHolder &operator=(const RowSortKeyHolder &) = default;
    RowSortKeyHolder &operator=(RowSortKeyHolder &&other) noexcept
    {
        swap(other);
        return *this;
    }
    ~RowSortKeyHolder() = default;
};

// One listed karaoke file.
struct FileRow
{
    // The entry's name as shown, without leading and trailing blanks or
    // control characters. Never used to reach the file: see RawName.
    QString FileName;
    // The name the file is to receive in "final", without ".kar".
    QString FinalName;
    // The entry's name exactly as the directory returned it; every file
    // operation on this row goes through these bytes.
    std::string RawName;

    // Collation keys, kept until the text they were made from changes, so that
    // a click on a column header does not collate 100,000 names again.
    mutable std::optional<RowSortKeyHolder> FileNameKey;
    mutable std::optional<RowSortKeyHolder> FinalNameKey;
    mutable QString FinalNameKeyText;
};

// WorkDir: the folder being worked on, as raw bytes, always ending with "/".
std::string WorkDirFromPath(std::string path);
