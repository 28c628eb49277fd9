#include "tfrmmain.h"

#include "ui_tfrmmain.h"

#include "editing.h"
#include "filedialogchooser.h"
#include "inputblocker.h"
#include "progressbarsink.h"
#include "rename.h"
#include "scan.h"
#include "text.h"
#include "tfrmaide.h"
#include "tfrmapropos.h"
#include "tfrmmodif.h"

#include <QCloseEvent>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <exception>

namespace {

constexpr int InitialColumnWidth = 100;
// A column is fitted to the widest of its longest texts only: measuring
// 100,000 names would cost more than the scan.
constexpr std::size_t FitCandidates = 256;

// The window's icon: a note on a blue tile.
QIcon ProgramIcon()
{
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1f, 0x5f, 0xb4));
    painter.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(14, 38, 18, 13));
    painter.drawEllipse(QRectF(36, 32, 18, 13));
    painter.drawRect(QRectF(28, 13, 4, 32));
    painter.drawRect(QRectF(50, 8, 4, 32));
    QPainterPath beam;
    beam.moveTo(28, 13);
    beam.lineTo(54, 7);
    beam.lineTo(54, 15);
    beam.lineTo(28, 21);
    beam.closeSubpath();
    painter.drawPath(beam);
    return QIcon(pixmap);
}

// SpeedButton1's help picture; Qt derives the disabled image from it.
QIcon HelpIcon()
{
    QPixmap pixmap(36, 36);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1f, 0x5f, 0xb4));
    painter.drawEllipse(QRectF(1, 1, 34, 34));
    QFont font = painter.font();
    font.setPixelSize(26);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, 0, 36, 36), Qt::AlignCenter, QStringLiteral("?"));
    pixmap.setDevicePixelRatio(2);
    return QIcon(pixmap);
}

// Indexes of the rows whose text in the column is longest. One pass in the
// rows' order, keeping the longest so far in a heap: a million rows take a
// few milliseconds, where sorting their indexes by length strays all over
// memory.
std::vector<int> LongestTexts(const std::vector<FileRow> &rows, int column, std::size_t count)
{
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
        const qsizetype length = (column == 0 ? rows[i].FileName : rows[i].FinalName).size();
        if (kept.size() < count) {
            kept.push_back({length, int(i)});
            std::push_heap(kept.begin(), kept.end());
        } else if (length > kept.front().length) {
            std::pop_heap(kept.begin(), kept.end());
            kept.back() = {length, int(i)};
            std::push_heap(kept.begin(), kept.end());
        }
    }
    std::vector<int> longest;
    longest.reserve(kept.size());
    for (const Candidate &candidate : kept)
        longest.push_back(candidate.row);
    return longest;
}

} // namespace

TfrmMain::TfrmMain(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::TfrmMain>())
{
    ui->setupUi(this);
    m_blocker = new InputBlocker(this);
    m_progress = std::make_unique<ProgressBarSink>(ui->Progression);

    ui->lvListe->setModel(&m_model);
    QHeaderView *header = ui->lvListe->header();
    header->setSectionsClickable(true);
    header->setSectionResizeMode(QHeaderView::Interactive);
    // The selection stays visible when the list loses the focus.
    QPalette palette = ui->lvListe->palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    ui->lvListe->setPalette(palette);
    ui->SpeedButton1->setIcon(HelpIcon());
    // No item is chosen at start; the editable box then shows no text.
    ui->cbChoix->setCurrentIndex(-1);

    auto *chooser = new FileDialogChooser(this);
    chooser->setCaption(QStringLiteral("Sélection du répertoire où se trouve les .kar"));
    setDirectoryChooser(chooser);

    connect(ui->btChoix, &QPushButton::clicked, this, &TfrmMain::btChoixClick);
    connect(ui->btExtraction, &QPushButton::clicked, this, &TfrmMain::btExtractionClick);
    connect(ui->btnRemplace, &QPushButton::clicked, this, &TfrmMain::btnRemplaceClick);
    connect(ui->btnEchange, &QPushButton::clicked, this, &TfrmMain::btnEchangeClick);
    connect(ui->btnRenomage, &QPushButton::clicked, this, &TfrmMain::btnRenomageClick);
    connect(header, &QHeaderView::sectionClicked, this, &TfrmMain::lvListeColumnClick);
    connect(ui->lvListe, &QAbstractItemView::doubleClicked, this, &TfrmMain::lvListeDblClick);
    connect(ui->SpeedButton1, &QToolButton::clicked, this, &TfrmMain::SpeedButton1Click);
    connect(ui->Button1, &QPushButton::clicked, this, &TfrmMain::Button1Click);

    FormCreate();
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::FormCreate()
{
    const std::string programDir = WorkDirFromPath(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
    m_chooser->setInitialPath(programDir);
    m_workDir = programDir;

    // The design is 812 x 623 at 120 px per inch, rescaled at start-up to
    // about 820 px wide: in Qt's device-independent pixels that is the design
    // itself, and Qt scales it for the screen. The design's 14-px-high
    // "MS Sans Serif" becomes the desktop's sans font with a 12-px em, whose
    // line is about 14 px high.
    QFont designFont = font();
    designFont.setPixelSize(12);
    setFont(designFont);
    setFixedSize(size());
    setWindowIcon(ProgramIcon());
    if (const QScreen *screen = this->screen())
        move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry()).topLeft());
}

void TfrmMain::attachWindows(TfrmModif *modif, TfrmAide *aide, TfrmAPropos *aPropos)
{
    m_frmModif = modif;
    m_frmAide = aide;
    m_frmAPropos = aPropos;
}

void TfrmMain::setDirectoryChooser(DirectoryChooser *chooser)
{
    if (m_chooser) {
        chooser->setCaption(m_chooser->caption());
        chooser->setInitialPath(m_chooser->initialPath());
        delete m_chooser;
    }
    chooser->setParent(this);
    chooser->setObjectName(QStringLiteral("brdChoixrepertoire"));
    m_chooser = chooser;
}

bool TfrmMain::isBusy() const
{
    return m_blocker->isBusy();
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    // The program ends when its operation has, not in the middle of a move.
    if (isBusy()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

template<typename Operation>
void TfrmMain::guarded(Operation &&operation)
{
    QString error;
    try {
        operation();
        return;
    } catch (const std::exception &e) {
        error = QString::fromLocal8Bit(e.what());
    } catch (...) {
        error = QStringLiteral("Erreur inattendue.");
    }
    m_progress->setPosition(0);
    QMessageBox::critical(this, QStringLiteral("Tunabel"), error);
}

void TfrmMain::btChoixClick()
{
    guarded([&] {
        if (!m_chooser->run(this))
            return;
        m_workDir = WorkDirFromPath(m_chooser->chosenPath());
        InputBlocker::Busy busy(*m_blocker);
        scanWorkDir();
    });
}

void TfrmMain::btExtractionClick()
{
    guarded([&] {
        InputBlocker::Busy busy(*m_blocker);
        scanWorkDir();
    });
}

void TfrmMain::scanWorkDir()
{
    setActionsEnabled(false);
    QHeaderView *header = ui->lvListe->header();
    header->resizeSection(0, InitialColumnWidth);
    header->resizeSection(1, InitialColumnWidth);
    ui->cbChoix->setCurrentIndex(0);
    std::vector<FileRow> previous = m_model.takeRows();

    m_model.setRows(ScanDirectory(m_workDir, ui->chkSmart->isChecked(), m_progress.get()));
    m_progress->setPosition(0);
    // Freeing 100,000 rows takes tens of milliseconds: another thread does it
    // once the reading threads are done, while this one shows the new rows.
    m_disposal = std::jthread([rows = std::move(previous)]() mutable { rows.clear(); });

    if (m_model.rowCount() > 0) {
        setActionsEnabled(true);
        fitColumnsToContents();
    }
}

void TfrmMain::setActionsEnabled(bool enabled)
{
    ui->btnRemplace->setEnabled(enabled);
    ui->btnRenomage->setEnabled(enabled);
    ui->btnEchange->setEnabled(enabled);
}

void TfrmMain::fitColumnsToContents()
{
    QTreeView *view = ui->lvListe;
    QAbstractItemDelegate *delegate = view->itemDelegate();
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.widget = view;
    option.font = view->font();
    option.fontMetrics = view->fontMetrics();
    option.decorationSize = view->iconSize();
    QHeaderView *header = view->header();
    for (int column = 0; column < m_model.columnCount(); ++column) {
        // The heading stays readable even over short names.
        int width = header->sectionSizeHint(column);
        for (int row : LongestTexts(m_model.rows(), column, FitCandidates))
            width = std::max(width, delegate->sizeHint(option, m_model.index(row, column)).width());
        header->resizeSection(column, width);
    }
}

std::vector<int> TfrmMain::selectedRows() const
{
    std::vector<int> rows;
    for (const QItemSelectionRange &range : ui->lvListe->selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.push_back(row);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

int TfrmMain::modeIndex() const
{
    // Text typed into the box that is none of the items chooses no mode.
    return ui->cbChoix->findText(ui->cbChoix->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
}

void TfrmMain::btnRemplaceClick()
{
    guarded([&] {
        InputBlocker::Busy busy(*m_blocker);
        const std::vector<int> targets = selectedRows();
        const int mode = modeIndex();
        const QString motif1 = ui->lblDebut->text();
        const QString motif2 = ui->lblFini->text();
        m_model.editFinalNames([&](std::vector<FileRow> &rows) {
            ApplyPattern(rows, targets, mode, motif1, motif2, m_progress.get());
        });
    });
}

void TfrmMain::btnEchangeClick()
{
    guarded([&] {
        InputBlocker::Busy busy(*m_blocker);
        const std::vector<int> targets = selectedRows();
        m_model.editFinalNames([&](std::vector<FileRow> &rows) { SwapArtistTitle(rows, targets, m_progress.get()); });
    });
}

bool TfrmMain::confirmRename()
{
    QString text = ConfirmRenameText(DisplayName(m_workDir));
    // The message breaks its lines with carriage returns alone.
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Confirmez le renommage des fichiers"), text,
                    QMessageBox::Ok | QMessageBox::Cancel, this);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Cancel);
    // QMessageBox wraps its text at 500 px, which breaks the tab-indented
    // lines in two; like the system's message box, it is widened to its
    // longest line, within three quarters of the screen.
    if (auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
        // A label's text layout puts its tab stops every 80 px.
        constexpr int LabelTabStop = 80;
        int widest = 0;
        for (const QString &line : text.split(QLatin1Char('\n')))
            widest = std::max(widest, label->fontMetrics().size(Qt::TextExpandTabs, line, LabelTabStop).width());
        const int screenWidth = screen() ? screen()->availableGeometry().width() : 1024;
        label->setMinimumWidth(std::min(widest + 4, screenWidth * 3 / 4 - 80));
    }
    return box.exec() == QMessageBox::Ok;
}

void TfrmMain::btnRenomageClick()
{
    guarded([&] {
        if (!confirmRename())
            return;
        InputBlocker::Busy busy(*m_blocker);
        RenameFiles(m_workDir, m_model.rows(), selectedRows(), m_progress.get());
        scanWorkDir();
        m_progress->setPosition(0);
    });
}

void TfrmMain::lvListeColumnClick(int column)
{
    guarded([&] {
        InputBlocker::Busy busy(*m_blocker);
        // A million rows take a second or two to sort: the bar moves meanwhile.
        m_model.columnClick(column, m_progress.get());
        m_progress->setPosition(0);
    });
}

void TfrmMain::lvListeDblClick()
{
    guarded([&] {
        const std::vector<int> selected = selectedRows();
        if (selected.empty() || !m_frmModif)
            return;
        // The first selected row, whichever row was double-clicked.
        const int row = selected.front();
        const FileRow &fileRow = m_model.rows()[std::size_t(row)];
        m_frmModif->setNames(fileRow.FileName, fileRow.FinalName);
        if (m_frmModif->exec() == QDialog::Accepted)
            m_model.setFinalName(row, m_frmModif->typedName());
    });
}

void TfrmMain::SpeedButton1Click()
{
    if (m_frmAide)
        m_frmAide->exec();
}

void TfrmMain::Button1Click()
{
    if (m_frmAPropos)
        m_frmAPropos->exec();
}
