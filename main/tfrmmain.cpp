// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "main/tfrmmain.h"

#include "ui_tfrmmain.h"

#include "APropos/tfrmapropos.h"
#include "aide/tfrmaide.h"
#include "core/cleanup.h"
#include "core/editing.h"
#include "core/rename.h"
#include "core/scan.h"
#include "core/text.h"
#include "core/undo.h"
#include "main/destinationdelegate.h"
#include "main/filedialogchooser.h"
#include "main/fixednamecombobox.h"
#include "main/forecaster.h"
#include "main/inputblocker.h"
#include "main/progressbarsink.h"
#include "main/rowdisposal.h"
#include "main/songtooltip.h"
#include "main/workfolder.h"
#include "modif/tfrmmodif.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QUrl>

#include <algorithm>
#include <exception>
#include <utility>

namespace {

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

// What the user is told of the exception being handled.
QString CaughtErrorText()
{
    try {
        throw;
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QCoreApplication::translate("TfrmMain", "Erreur inattendue.");
    }
}

} // namespace

TfrmMain::TfrmMain(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::TfrmMain>())
{
    ui->setupUi(this);
    m_title = windowTitle();
    setAcceptDrops(true);
    m_blocker = new InputBlocker(this);
    m_progress = std::make_unique<ProgressBarSink>(ui->Progression);
    // Not beside an operation, nor beside the forecast: they take the
    // allocator's locks too.
    m_disposal = new RowDisposal([this] { return isBusy() || isForecasting(); }, this);

    ui->lvListe->setModel(&m_model);
    ui->lvListe->setItemDelegate(new DestinationDelegate(ui->lvListe));
    QHeaderView *header = ui->lvListe->horizontalHeader();
    header->setSectionsClickable(true);
    // The column the rows are sorted by, and which way.
    header->setSortIndicatorShown(true);
    header->setSortIndicator(-1, Qt::AscendingOrder);
    header->setSectionResizeMode(QHeaderView::Interactive);
    // The selection stays visible when the list loses the focus.
    QPalette palette = ui->lvListe->palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    ui->lvListe->setPalette(palette);
    ui->SpeedButton1->setIcon(HelpIcon());
    // No item is chosen at start; the editable box then shows no text.
    ui->cbChoix->setCurrentIndex(-1);
    // It and its field are named for what they hold, not after the text
    // typed in it.
    KeepAccessibleName(ui->cbChoix);
    ui->cbChoix->lineEdit()->setAccessibleName(tr("Mode du remplacement (saisie)"));

    auto *chooser = new FileDialogChooser(this);
    chooser->setCaption(tr("Sélection du répertoire où se trouve les .kar"));
    setDirectoryChooser(chooser);

    connect(ui->btChoix, &QPushButton::clicked, this, &TfrmMain::btChoixClick);
    connect(ui->btExtraction, &QPushButton::clicked, this, &TfrmMain::btExtractionClick);
    connect(ui->btnRemplace, &QPushButton::clicked, this, &TfrmMain::btnRemplaceClick);
    connect(ui->btnEchange, &QPushButton::clicked, this, &TfrmMain::btnEchangeClick);
    connect(ui->btnRenomage, &QPushButton::clicked, this, &TfrmMain::btnRenomageClick);
    connect(header, &QHeaderView::sectionClicked, this, &TfrmMain::lvListeColumnClick);
    connect(ui->lvListe, &QAbstractItemView::doubleClicked, this, &TfrmMain::lvListeDblClick);
    m_forecaster = new Forecaster(
        m_model, m_workDir, [this] { return selectedRows(); }, [this] { return isBusy(); }, this);
    connect(m_forecaster, &Forecaster::ready, this, [this](const std::shared_ptr<Forecaster::Result> &forecast) {
        m_model.setDestinations(std::move(forecast->destinations), std::move(forecast->why), forecast->folders);
    });
    connect(m_forecaster, &Forecaster::late, this, [this] { m_model.setDestinations({}); });
    // While an operation keeps the window busy (one that waits for the
    // forecast, most often), no box could be answered: the operation says
    // it once input is back.
    connect(m_forecaster, &Forecaster::failed, this, [this] {
        if (!isBusy())
            showingErrors([] {});
    });
    connect(ui->lvListe->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { guarded([&] { m_forecaster->refresh(false); }); });

    // The keyboard: Enter presses the focused button; F2 or Enter on the list
    // edits the current row, as its context menu does; Ctrl+A selects every
    // row unless a text field takes it for its own text.
    for (QAbstractButton *button : findChildren<QAbstractButton *>())
        button->installEventFilter(this);
    m_editAction = new QAction(tr("Modifier le nom final…"), ui->lvListe);
    m_editAction->setObjectName(QStringLiteral("actModifier"));
    m_editAction->setShortcuts({QKeySequence(Qt::Key_F2), QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    m_editAction->setShortcutContext(Qt::WidgetShortcut);
    m_editAction->setEnabled(false);
    ui->lvListe->addAction(m_editAction);
    connect(m_editAction, &QAction::triggered, this, [this] {
        if (const QModelIndex current = ui->lvListe->currentIndex(); current.isValid())
            editFinalName(current.row());
    });
    auto *selectAll = new QAction(this);
    selectAll->setShortcut(QKeySequence::SelectAll);
    selectAll->setShortcutContext(Qt::WindowShortcut);
    addAction(selectAll);
    connect(selectAll, &QAction::triggered, ui->lvListe, &QAbstractItemView::selectAll);
    ui->lvListe->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->lvListe, &QWidget::customContextMenuRequested, this, &TfrmMain::lvListeContextMenu);
    connect(ui->SpeedButton1, &QToolButton::clicked, this, &TfrmMain::SpeedButton1Click);
    connect(ui->Button1, &QPushButton::clicked, this, &TfrmMain::Button1Click);

    m_undoAction = new QAction(tr("Annuler le dernier renommage"), this);
    m_undoAction->setObjectName(QStringLiteral("actAnnuler"));
    m_undoAction->setShortcut(QKeySequence::Undo);
    m_undoAction->setEnabled(false);
    addAction(m_undoAction);
    connect(m_undoAction, &QAction::triggered, this, &TfrmMain::undoLastRename);

    m_cleanAction = new QAction(tr("Nettoyer les noms proposés"), this);
    m_cleanAction->setObjectName(QStringLiteral("actNettoyer"));
    m_cleanAction->setEnabled(false);
    connect(m_cleanAction, &QAction::triggered, this, &TfrmMain::cleanFinalNames);
    m_songToolTip = new SongToolTip(ui->lvListe, m_model, m_workDir);
    connect(ui->cbChoix, &QComboBox::currentTextChanged, this, &TfrmMain::showPatternFields);

    FormCreate();
}

TfrmMain::~TfrmMain()
{
    // The forecast reads the rows, which go before the window's children.
    m_forecaster->stop();
}

void TfrmMain::FormCreate()
{
    // The design is 812 x 623 at 120 px per inch, rescaled at start-up to
    // about 820 px wide: in Qt's device-independent pixels that is the design
    // itself, and Qt scales it for the screen. The design's 14-px-high
    // "MS Sans Serif" becomes the desktop's sans font with a 12-px em, whose
    // line is about 14 px high.
    QFont designFont = font();
    designFont.setPixelSize(12);
    setFont(designFont);
    setFixedSize(size());
    // Not the program's own folder, which once installed is /usr/bin.
    setWorkDir(StartFolder(), false);
    setWindowIcon(QIcon(QStringLiteral(":/icons/" TUNABEL_APP_ID ".svg")));
    if (const QScreen *screen = this->screen())
        move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry()).topLeft());
    updateUndoAction();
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

void TfrmMain::setWorkDir(const std::string &workDir, bool remember)
{
    m_workDir = workDir;
    m_chooser->setInitialPath(workDir);
    setWindowTitle(TitleWithFolder(m_title, workDir, *this));
    if (remember)
        RememberFolder(workDir);
}

bool TfrmMain::openFolder(const std::string &path)
{
    const std::string workDir = FolderOfPath(path);
    if (const int listing = ListingError(workDir)) {
        QMessageBox box(
            QMessageBox::NoIcon, QStringLiteral("Tunabel"),
            tr("Impossible d'ouvrir le répertoire « %1 » : %2.").arg(ShownName(path), ListingErrorText(listing)),
            QMessageBox::Ok, this);
        box.exec();
        return false;
    }
    guarded([&] {
        InputBlocker::Busy busy(*m_blocker);
        setWorkDir(workDir);
        scanWorkDir();
    });
    return true;
}

void TfrmMain::dragEnterEvent(QDragEnterEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!isBusy() && !urls.isEmpty() && urls.first().isLocalFile())
        event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (isBusy() || urls.isEmpty() || !urls.first().isLocalFile())
        return;
    event->acceptProposedAction();
    openFolder(DroppedPath(urls.first()));
}

bool TfrmMain::isBusy() const
{
    return m_blocker->isBusy();
}

bool TfrmMain::isForecasting() const
{
    return m_forecaster->isForecasting();
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        auto *button = qobject_cast<QAbstractButton *>(watched);
        if (button && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && key->modifiers() == Qt::NoModifier && !key->isAutoRepeat()) {
            button->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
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
    showingErrors(std::forward<Operation>(operation));
}

template<typename Operation>
void TfrmMain::showingErrors(Operation &&operation)
{
    QString error;
    try {
        operation();
        // A forecast that failed while the operation kept the window busy.
        if (m_forecaster->hasFailure() && !isBusy())
            std::rethrow_exception(m_forecaster->takeFailure());
        return;
    } catch (...) {
        error = CaughtErrorText();
    }
    m_progress->setPosition(0);
    QMessageBox::critical(this, QStringLiteral("Tunabel"), error);
}

void TfrmMain::btChoixClick()
{
    guarded([&] {
        if (!m_chooser->run(this))
            return;
        InputBlocker::Busy busy(*m_blocker);
        setWorkDir(WorkDirFromPath(m_chooser->chosenPath()));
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

void TfrmMain::say(const QString &text)
{
    ui->lblBilan->setText(text);
}

void TfrmMain::scanWorkDir(std::vector<FileRow> *previousRows)
{
    // A new list: what was said of the previous one no longer holds.
    say({});
    setActionsEnabled(false);
    ui->lvListe->resetColumnWidths();
    ui->cbChoix->setCurrentIndex(0);
    m_forecaster->stop();
    m_songToolTip->forget();
    std::vector<FileRow> previous = m_model.takeRows();

    m_model.setRows(ScanDirectory(m_workDir, ui->chkSmart->isChecked(), m_progress.get()));
    m_progress->setPosition(0);
    // The list lays its rows out and paints them before the columns are
    // fitted: at a million rows each takes tens of milliseconds.
    m_progress->showNow();
    m_forecaster->refresh(true);
    if (previousRows)
        *previousRows = std::move(previous);
    else
        m_disposal->dispose(std::move(previous));

    // The rows are in file name order, as a click would sort them.
    ui->lvListe->horizontalHeader()->setSortIndicator(CatalogueModel::sectionOf(Column::FileName), Qt::AscendingOrder);
    ui->lvListe->setEmptyText(m_model.rowCount() > 0 ? QString()
                                                     : EmptyFolderText(m_workDir, ui->chkSmart->isChecked()));
    if (m_model.rowCount() > 0) {
        setActionsEnabled(true);
        ui->lvListe->fitColumnsToContents();
    }
    updateUndoAction();
}

void TfrmMain::updateUndoAction()
{
    const UndoAvailability undo = CheckUndo(m_workDir);
    m_undoAction->setEnabled(undo.enabled);
    m_undoAction->setToolTip(undo.note.isEmpty() ? m_undoAction->text() : undo.note);
}

void TfrmMain::setActionsEnabled(bool enabled)
{
    ui->btnRemplace->setEnabled(enabled);
    ui->btnRenomage->setEnabled(enabled);
    ui->btnEchange->setEnabled(enabled);
    m_editAction->setEnabled(enabled);
    m_cleanAction->setEnabled(enabled);
}

std::vector<int> TfrmMain::selectedRows() const
{
    std::vector<int> rows;
    for (const QItemSelectionRange &range : ui->lvListe->selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.push_back(row);
    }
    // A selection of one range, as "select all" makes, is in order already:
    // checking it costs far less than sorting a million rows.
    if (!std::is_sorted(rows.begin(), rows.end()))
        std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

std::optional<PatternMode> TfrmMain::patternMode() const
{
    // Text typed into the box that is none of the items chooses no mode.
    return PatternModeFromIndex(
        ui->cbChoix->findText(ui->cbChoix->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void TfrmMain::btnRemplaceClick()
{
    if (cleanupChosen()) {
        cleanFinalNames();
        return;
    }
    guarded([&] {
        InputBlocker::Busy busy(*m_blocker);
        const std::vector<int> targets = selectedRows();
        const std::optional<PatternMode> mode = patternMode();
        const QString motif1 = ui->lblDebut->text();
        const QString motif2 = ui->lblFini->text();
        m_forecaster->stop();
        int changed = 0;
        m_model.editFinalNames([&](std::vector<FileRow> &rows) {
            changed = ApplyPattern(rows, targets, mode, motif1, motif2, m_progress.get());
        });
        m_forecaster->refresh(true);
        say(EditSummaryText(ui->btnRemplace->text(), changed));
    });
}

bool TfrmMain::cleanupChosen() const
{
    return ui->cbChoix->findText(ui->cbChoix->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive) == NettoyerItem;
}

void TfrmMain::showPatternFields()
{
    const bool unused = cleanupChosen();
    ui->lblDebut->setEnabled(!unused);
    ui->lblFini->setEnabled(!unused);
    const QString note = tr(" (inutile avec « Nettoyer »)");
    ui->lblDebut->setToolTip(tr("Motif 1 - Remplacer quoi?") + (unused ? note : QString()));
    ui->lblFini->setToolTip(tr("Motif 2 - Par quoi?") + (unused ? note : QString()));
    ui->lblDebut->setPlaceholderText(unused ? tr("inutile ici") : QString());
    ui->lblFini->setPlaceholderText(unused ? tr("inutile ici") : QString());
}

void TfrmMain::cleanFinalNames()
{
    guarded([&] {
        InputBlocker::Busy busy(*m_blocker);
        const std::vector<int> targets = selectedRows();
        const int targetCount = targets.empty() ? m_model.rowCount() : int(targets.size());
        m_forecaster->stop();
        std::vector<std::pair<int, QString>> before;
        int cleaned = 0;
        m_model.editFinalNames([&](std::vector<FileRow> &rows) {
            cleaned = CleanFinalNames(rows, targets, m_workDir, m_progress.get(), &before);
        });
        m_songToolTip->rememberNamesBefore(m_model.rows(), before);
        m_forecaster->refresh(true);
        say(tr("« Nettoyer » : %1 sur %2 noms changés ; survolez une ligne pour voir son nom "
               "d'avant et ce que dit son fichier.")
                .arg(CountText(cleaned), CountText(targetCount)));
    });
}

void TfrmMain::btnEchangeClick()
{
    guarded([&] {
        InputBlocker::Busy busy(*m_blocker);
        const std::vector<int> targets = selectedRows();
        m_forecaster->stop();
        int changed = 0;
        m_model.editFinalNames(
            [&](std::vector<FileRow> &rows) { changed = SwapArtistTitle(rows, targets, m_progress.get()); });
        m_forecaster->refresh(true);
        say(EditSummaryText(ui->btnEchange->text(), changed));
    });
}

void TfrmMain::btnRenomageClick()
{
    guarded([&] {
        if (!m_messages.confirmRename(m_workDir))
            return;
        RenameReport report;
        int stayed = 0;
        {
            InputBlocker::Busy busy(*m_blocker);
            const std::vector<int> targets = selectedRows();
            // The run changes what the forecast would find.
            m_forecaster->stop();
            report = RenameFiles(m_workDir, m_model.rows(), targets, m_progress.get());
            std::vector<FileRow> moved;
            scanWorkDir(&moved);
            // What stayed is what the folder still lists, not what the run believed.
            stayed = ListedTargets(moved, targets, m_model.rows());
            m_disposal->dispose(std::move(moved));
            m_progress->setPosition(0);
        }
        say(tr("Renommage : %1 dans final, %2 dans doublon, %3 dans TailleDifferente, "
               "%4 resté(s). Ctrl+Z annule ce renommage.")
                .arg(CountText(report.final), CountText(report.doublon), CountText(report.tailleDifferente),
                     CountText(stayed)));
        // The list is what the run changed: the keyboard goes back to it.
        ui->lvListe->setFocus(Qt::OtherFocusReason);
        m_messages.showRunOutcome(report, stayed);
    });
}

void TfrmMain::undoLastRename()
{
    if (isBusy())
        return;
    guarded([&] {
        const UndoReport preview = PreviewUndo(m_workDir);
        if (!preview.found) {
            updateUndoAction();
            return;
        }
        if (!m_messages.confirmUndo(UndoQuestionText(preview, DisplayName(m_workDir))))
            return;
        UndoReport report;
        {
            InputBlocker::Busy busy(*m_blocker);
            report = UndoLastRun(m_workDir, m_progress.get());
            scanWorkDir();
            m_progress->setPosition(0);
        }
        // The boxes come once the window takes input again.
        say(UndoSummaryText(report));
        ui->lvListe->setFocus(Qt::OtherFocusReason);
        m_messages.showUndoOutcome(report);
    });
}

void TfrmMain::lvListeColumnClick(int section)
{
    const std::optional<Column> column = CatalogueModel::columnAt(section);
    if (!column)
        return;
    guarded([&] {
        InputBlocker::Busy busy(*m_blocker);
        // The Destination column is sorted by the forecast of the rows as
        // they are.
        if (*column == Column::Destination)
            m_forecaster->wait();
        m_forecaster->stop();
        // A million rows take a second or two to sort: the bar moves meanwhile.
        m_model.columnClick(*column, m_progress.get());
        m_progress->setPosition(0);
        ui->lvListe->horizontalHeader()->setSortIndicator(
            section, m_model.ColumnDescending[*column] ? Qt::DescendingOrder : Qt::AscendingOrder);
        // A run takes its rows in the list's order: which of two rows of the
        // same name reaches "final" first may have changed.
        m_forecaster->refresh(false);
    });
}

void TfrmMain::lvListeDblClick()
{
    // The first selected row, whichever row was double-clicked.
    if (const std::vector<int> selected = selectedRows(); !selected.empty())
        editFinalName(selected.front());
}

void TfrmMain::editFinalName(int row)
{
    guarded([&] {
        // Once: a key that reaches the list while the dialog opens does not
        // open it again.
        if (!m_frmModif || m_frmModif->isVisible() || row < 0 || row >= m_model.rowCount())
            return;
        const FileRow &fileRow = m_model.rows()[std::size_t(row)];
        m_frmModif->setNames(fileRow.FileName, fileRow.FinalName);
        if (m_frmModif->exec() != QDialog::Accepted)
            return;
        m_forecaster->stop();
        m_model.setFinalName(row, m_frmModif->typedName());
        m_forecaster->refresh(true);
        say({});
    });
}

void TfrmMain::lvListeContextMenu(const QPoint &position)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("mnuListe"));
    menu.addAction(m_editAction);
    menu.addAction(m_cleanAction);
    menu.addSeparator();
    menu.addAction(m_undoAction);
    menu.exec(ui->lvListe->viewport()->mapToGlobal(position));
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
