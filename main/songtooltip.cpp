// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "main/songtooltip.h"

#include "core/cataloguemodel.h"
#include "core/cleanup.h"
#include "core/folders.h"
#include "core/text.h"
#include "core/uniquefd.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

namespace {

// A tip stays readable: the texts beyond these are left out.
constexpr std::size_t MostTextsShown = 14;

// The tip is rich text, so a name holding "<" or "&" is escaped here; unescaped, it would be read
// as markup.
QString Quoted(const QString &text)
{
    return SongToolTip::tr("« %1 »").arg(text.toHtmlEscaped());
}

} // namespace

// The model and the folder path are kept by reference: both must outlive this object, and a later
// change of folder is seen without telling it.
SongToolTip::SongToolTip(QAbstractItemView *view, const CatalogueModel &model, const std::string &workDir)
    : QObject(view)
    , m_view(view)
    , m_model(model)
    , m_workDir(workDir)
{
    // An item view receives its tool tip events on its viewport, not on itself.
    view->viewport()->installEventFilter(this);
}

// The row numbers in before index rows directly, so this must run before anything sorts or
// replaces them.
void SongToolTip::rememberNamesBefore(const std::vector<FileRow> &rows,
                                      const std::vector<std::pair<int, QString>> &before)
{
    for (const auto &[row, name] : before)
        // The first name is the one the scan proposed: a second clean-up
        // does not hide it.
        m_before.try_emplace(rows[std::size_t(row)].RawName, name);
}

void SongToolTip::forget()
{
    m_before.clear();
}

// A null string means no name is remembered; textFor() tests for null, not for empty.
QString SongToolTip::nameBefore(const FileRow &row) const
{
    const auto found = m_before.find(row.RawName);
    return found == m_before.end() ? QString() : found->second;
}

QString SongToolTip::textFor(int row) const
{
    if (row < 0 || row >= m_model.rowCount())
        return {};
    const FileRow &fileRow = m_model.rows()[std::size_t(row)];
    QStringList lines{Quoted(fileRow.FinalName)};
    if (const QString before = nameBefore(fileRow); !before.isNull())
        lines.append(tr("Avant « Nettoyer » : %1").arg(Quoted(before)));

    const UniqueFd dirFd = OpenWorkDir(m_workDir);
    const SongTexts texts = dirFd ? ReadSongTexts(dirFd.get(), fileRow.RawName.c_str()) : SongTexts{};
    if (!texts.read) {
        lines.append(tr("Le fichier ne peut pas être lu."));
        return lines.join(QStringLiteral("<br>"));
    }
    const SongReading reading = ReadSong(texts, DisplayName(fileRow.RawName));
    lines.append(QString());
    lines.append(reading.texts.empty() ? tr("<b>Le fichier ne dit rien de sa chanson.</b>")
                                       : tr("<b>Ce que dit le fichier :</b>"));
    // With 20 texts, the first 14 are listed and the line after them counts the other 6.
    for (std::size_t i = 0; i < reading.texts.size() && i < MostTextsShown; ++i) {
        const ReadText &text = reading.texts[i];
        // One arg() call fills the three places in a single pass, so a "%2" inside a song's text
        // is not taken for a place to fill.
        lines.append(tr("%1 %2 : <i>%3</i>")
                         .arg(TextSourceName(text.source).toHtmlEscaped(), Quoted(text.text),
                              TextRoleName(text.role).toHtmlEscaped()));
    }
    if (reading.texts.size() > MostTextsShown)
        lines.append(tr("… et %n autre(s) texte(s)", "", int(reading.texts.size() - MostTextsShown)));
    if (!reading.lyrics.isEmpty())
        lines.append(tr("Paroles : %1").arg(Quoted(reading.lyrics + QStringLiteral("…"))));
    lines.append(reading.name ? tr("« Nettoyer » donne : %1").arg(Quoted(*reading.name))
                              : tr("« Nettoyer » laisse ce nom : le fichier n'en dit pas assez."));
    return lines.join(QStringLiteral("<br>"));
}

bool SongToolTip::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QObject::eventFilter(watched, event);
    const auto *help = static_cast<QHelpEvent *>(event);
    // The filter sits on the viewport, so the event's position is already in the coordinates
    // indexAt() expects.
    const QModelIndex index = m_view->indexAt(help->pos());
    if (!index.isValid() || CatalogueModel::columnAt(index.column()) == Column::Destination)
        return QObject::eventFilter(watched, event);
    // "pre" keeps runs of spaces in the names and stops wrapping: lines break only at the "<br>"
    // that textFor() puts between them. The tip goes away once the mouse leaves the cell's
    // rectangle.
    QToolTip::showText(help->globalPos(), QStringLiteral("<p style='white-space:pre'>%1</p>").arg(textFor(index.row())),
                       m_view->viewport(), m_view->visualRect(index));
    // The event ends here, otherwise the view would go on to handle it with the model's own tip.
    return true;
}
