#pragma once

#include "commandline.h"
#include "filerow.h"
#include "rename.h"

#include <QByteArray>

#include <vector>

// The word for a destination in the listing: the folder's name, or "reste"
// for a file that would stay in the working folder.
QString DestinationText(Destination destination);

// The catalogue as printed on standard output (UTF-8): a JSON array of one
// object per row, or a header line and one tab-separated line per row.
QByteArray FormatCatalogue(const std::vector<FileRow> &rows, const std::vector<Destination> &destinations,
                           OutputFormat format);
