// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "main/catalogueview.h"

#include "core/cataloguemodel.h"

#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>

#include <algorithm>
#include <array>
#include <functional>
#include <numeric>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

constexpr int InitialColumnWidth = 100;
// A column is fitted to the widest of its longest texts only: measuring
// 100,000 names would cost more than the scan.
constexpr std::size_t FitCandidates = 256;
// Of those, the widest by their characters' advances are laid out.
constexpr std::size_t FitMeasured = 8;

// Indexes of the rows whose text in the name column is longest. One pass in the
// rows' order, keeping the longest so far in a heap: a million rows take a
// few milliseconds, where sorting their indexes by length strays all over
// memory.
std::vector<int> LongestTexts(const CatalogueModel &model, Column column, std::size_t count)
{
    const std::vector<FileRow> &rows = model.rows();
    const auto length = [&](std::size_t row) -> qsizetype { return NameColumnText(rows[row], column).size(); };
    struct Candidate
    {
        qsizetype length;
        int row;
        // The heap's top is the shortest kept.
        bool operator<(const Candidate &other) const { return length > other.length; }
    };
    std::vector<Candidate> kept;
    kept.reserve(count);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const qsizetype textLength = length(i);
        if (kept.size() < count) {
            kept.push_back({textLength, int(i)});
            std::push_heap(kept.begin(), kept.end());
        } else if (textLength > kept.front().length) {
            std::pop_heap(kept.begin(), kept.end());
            kept.back() = {textLength, int(i)};
            std::push_heap(kept.begin(), kept.end());
        }
    }
    std::vector<int> longest;
    longest.reserve(kept.size());
    for (const Candidate &candidate : kept)
        longest.push_back(candidate.row);
    return longest;
}

// A text's width as the sum of its characters' advances, kerning left out:
// enough to rank texts, a few nanoseconds a character.
class CharacterAdvances
{
public:
    explicit CharacterAdvances(const QFont &font)
        : m_metrics(font)
    {
        m_latin1.fill(-1);
    }

    int of(const QString &text)
    {
        int width = 0;
        for (const QChar character : text) {
            const char16_t code = character.unicode();
            if (code < m_latin1.size()) {
                int &advance = m_latin1[code];
                if (advance < 0)
                    advance = m_metrics.horizontalAdvance(character);
                width += advance;
            } else {
                auto known = m_others.find(code);
                if (known == m_others.end())
                    known = m_others.emplace(code, m_metrics.horizontalAdvance(character)).first;
                width += known->second;
            }
        }
        return width;
    }

private:
    QFontMetrics m_metrics;
    std::array<int, 256> m_latin1;
    std::unordered_map<char16_t, int> m_others;
};

} // namespace

CatalogueView::CatalogueView(QWidget *parent)
    : QTableView(parent)
{
    setShowGrid(false);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setCornerButtonEnabled(false);
    QHeaderView *rows = verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(1);
    QHeaderView *headings = horizontalHeader();
    headings->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    headings->setHighlightSections(false);
    fitRowHeight();
}

QModelIndex CatalogueView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    // In a list, Home and End go to its ends, not to the row's first and
    // last cells.
    if (cursorAction == MoveHome || cursorAction == MoveEnd)
        modifiers |= Qt::ControlModifier;
    return QTableView::moveCursor(cursorAction, modifiers);
}

void CatalogueView::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitRowHeight();
}

void CatalogueView::fitRowHeight()
{
    // The height the style gives a line of text in a list, every row alike.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.features |= QStyleOptionViewItem::HasDisplay;
    option.text = QStringLiteral("Ég");
    const QSize line = style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this);
    verticalHeader()->setDefaultSectionSize(line.height());
}

void CatalogueView::setEmptyText(const QString &text)
{
    if (text == m_emptyText)
        return;
    m_emptyText = text;
    viewport()->update();
}

void CatalogueView::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    if (m_emptyText.isEmpty() || (model() && model()->rowCount() > 0))
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(viewport()->rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, m_emptyText);
}

void CatalogueView::resetColumnWidths()
{
    if (!model())
        return;
    for (int column = 0; column < model()->columnCount(); ++column)
        horizontalHeader()->resizeSection(column, InitialColumnWidth);
}

void CatalogueView::fitColumnsToContents()
{
    const auto *catalogue = qobject_cast<const CatalogueModel *>(model());
    if (!catalogue)
        return;
    QAbstractItemDelegate *delegate = itemDelegate();
    QStyleOptionViewItem option;
    option.initFrom(this);
    option.widget = this;
    option.font = font();
    option.fontMetrics = fontMetrics();
    option.decorationSize = iconSize();
    QHeaderView *header = horizontalHeader();
    // What each column's texts and heading ask for.
    std::array<int, 3> wanted{};
    std::array<int, 3> least{};
    for (const Column column : AllColumns) {
        const int section = CatalogueModel::sectionOf(column);
        // The heading stays readable even over short names.
        int &width = wanted[std::size_t(section)];
        width = least[std::size_t(section)] = header->sectionSizeHint(section);
        QStyleOptionViewItem styled = option;
        if (column == Column::Destination) {
            // Any of its texts, in bold as a destination may be set: the
            // column keeps its width when the forecast arrives or changes.
            styled.font.setBold(true);
            styled.text = QStringLiteral("…");
            for (const Destination destination :
                 {Destination::Final, Destination::Doublon, Destination::TailleDifferente, Destination::Stayed}) {
                styled.text = CatalogueModel::destinationText(destination);
                styled.features |= QStyleOptionViewItem::HasDisplay;
                width =
                    std::max(width, style()->sizeFromContents(QStyle::CT_ItemViewItem, &styled, QSize(), this).width());
            }
            continue;
        }
        // Laying a text out takes tens of microseconds: the candidates are
        // ranked by the sum of their characters' advances, and the delegate
        // measures the first few.
        CharacterAdvances advances(styled.font);
        std::vector<std::pair<int, int>> ranked; // estimated width, row
        for (int row : LongestTexts(*catalogue, column, FitCandidates))
            ranked.emplace_back(advances.of(catalogue->index(row, section).data().toString()), row);
        const auto measured = ranked.begin() + std::ptrdiff_t(std::min(ranked.size(), FitMeasured));
        std::partial_sort(ranked.begin(), measured, ranked.end(), std::greater<>());
        for (auto candidate = ranked.begin(); candidate != measured; ++candidate)
            width = std::max(width, delegate->sizeHint(styled, catalogue->index(candidate->second, section)).width());
    }
    // The destination stays in view: names wider than the list give up
    // width, the two name columns in proportion to their excess over their
    // headings, and are shown elided (the tool tip holds the whole name).
    std::array<int, 3> widths = wanted;
    const int available = viewport()->width() - verticalScrollBar()->sizeHint().width();
    const int total = std::accumulate(widths.begin(), widths.end(), 0);
    const int spare = widths[0] - least[0] + widths[1] - least[1];
    if (total > available && spare > 0) {
        const int excess = std::min(total - available, spare);
        const int cut0 = int(qint64(excess) * (widths[0] - least[0]) / spare);
        widths[0] -= cut0;
        widths[1] -= excess - cut0;
    }
    for (int column = 0; column < catalogue->columnCount(); ++column)
        header->resizeSection(column, widths[std::size_t(column)]);
}
