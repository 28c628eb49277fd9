#pragma once

#include "core/filerow.h"

// A row made of its two texts, for the sorting tests.
inline FileRow Row(const QString &fileName, const QString &finalName)
{
    FileRow row;
    row.FileName = fileName;
    row.FinalName = finalName;
    row.RawName = fileName.toStdString();
    return row;
}
