// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/editing.h"

#include "core/progress.h"
#include "core/targetrows.h"
#include "core/text.h"

#include <QCoreApplication>

// Edits the final names of the target rows, by a pattern or by swapping the two halves around a
// hyphen. Both runs walk the rows through ForEachTargetRow, work out the new text from the name
// alone, and let Edit store and count it. The motif is split once, before the walk, and its two
// parts serve every row.
MotifSplit SplitMotif(const QString &motif1)
{
    return {ExtractField(1, motif1, u'*'), ExtractField(2, motif1, u'*')};
}

QString ApplyPatternToText(const QString &finalName, PatternMode mode, const MotifSplit &motif, const QString &motif2)
{
    const QString &p1 = motif.p1;
    // An empty p1 would be found at position 0 of every name, so Exact would put motif2 in front
    // of each one.
    if (p1.isEmpty())
        return finalName;
    QString s = finalName;
    switch (mode) {
    case PatternMode::CommencePar:
        // The text starts with p1 (in the same case), so its first
        // occurrence is the leading one.
        if (StartsWithText(s, p1))
            s.replace(0, p1.size(), motif2);
        break;
    case PatternMode::Exact:
        // Only the first occurrence changes, in whatever case: "la" replaced by "X" turns "Voila
        // La" into "VoiX La".
        if (const qsizetype at = s.indexOf(p1, 0, Qt::CaseInsensitive); at >= 0)
            s.replace(at, p1.size(), motif2);
        break;
    case PatternMode::Efface: {
        const qsizetype pos = s.indexOf(p1, 0, Qt::CaseSensitive);
        if (pos < 0)
            break;
        // The upper bound is looked for from one character after p1's start.
        const qsizetype bound = motif.p2.isEmpty() ? -1 : s.indexOf(motif.p2, pos + 1, Qt::CaseSensitive);
        // Both bounds go with the text between them: "(" and ")" in "Song (live)" give pos 5 and
        // bound 10, so 6 characters are removed. Without an upper bound in the name, p1 alone
        // goes.
        if (bound >= 0)
            s.remove(pos, bound + motif.p2.size() - pos);
        else
            s.remove(pos, p1.size());
        break;
    }
    }
    return s;
}

QString SwapText(const QString &finalName)
{
    // The fields are read in place: one new string per row for 100,000 rows.
    const QStringView title = TrimmedBlanks(ExtractFieldView(2, finalName, u'-'));
    const QStringView performer = TrimmedBlanks(ExtractFieldView(1, finalName, u'-'));
    QString swapped;
    // The 3 is the length of " - ". The views point into finalName, so the result is built in a
    // string of its own.
    swapped.reserve(title.size() + 3 + performer.size());
    swapped.append(title).append(QStringView(u" - ")).append(performer);
    return swapped;
}

std::optional<PatternMode> PatternModeFromIndex(int index)
{
    switch (index) {
    case 0: return PatternMode::CommencePar;
    case 1: return PatternMode::Exact;
    case 2: return PatternMode::Efface;
    default: return std::nullopt;
    }
}

namespace {

// Sets a final name, counting it when it changes.
void Edit(QString &name, QString edited, int &changed)
{
    // Compared before the move, so an edit that gives the same text is not counted.
    if (edited != name) {
        name = std::move(edited);
        ++changed;
    }
}

} // namespace

int ApplyPattern(std::vector<FileRow> &rows, const std::vector<int> &selectedRows, std::optional<PatternMode> mode,
                 const QString &motif1, const QString &motif2, ProgressSink *progress)
{
    int changed = 0;
    // Without a mode no row is visited, but the progress is still reset and the answer is 0.
    if (mode) {
        const MotifSplit motif = SplitMotif(motif1);
        ForEachTargetRow(int(rows.size()), selectedRows, progress, [&](int row) {
            QString &name = rows[std::size_t(row)].FinalName;
            Edit(name, ApplyPatternToText(name, *mode, motif, motif2), changed);
        });
    }
    if (progress)
        progress->setPosition(0);
    return changed;
}

int SwapArtistTitle(std::vector<FileRow> &rows, const std::vector<int> &selectedRows, ProgressSink *progress)
{
    int changed = 0;
    ForEachTargetRow(int(rows.size()), selectedRows, progress, [&](int row) {
        QString &name = rows[std::size_t(row)].FinalName;
        Edit(name, SwapText(name), changed);
    });
    if (progress)
        progress->setPosition(0);
    return changed;
}

QString EditSummaryText(const QString &edit, int changed)
{
    // Both values go in with a single arg call, so a "%2" inside edit stays as it is.
    return QCoreApplication::translate("Editing", "%1 : %2 nom(s) final(aux) changé(s).").arg(edit, CountText(changed));
}
