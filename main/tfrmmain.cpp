// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "main/tfrmmain.h"

#include "ui_tfrmmain.h"

#include "APropos/tfrmapropos.h"
#include "aide/tfrmaide.h"
#include "core/cleanup.h"
#include "core/editing.h"
#include "core/folders.h"
#include "core/predict.h"
#include "core/rename.h"
#include "core/scan.h"
#include "core/text.h"
#include "core/undo.h"
#include "main/destinationdelegate.h"
#include "main/filedialogchooser.h"
#include "main/inputblocker.h"
#include "main/progressbarsink.h"
#include "main/songtooltip.h"
#include "modif/tfrmmodif.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QStyle>
#include <QTimer>
#include <QUrl>

#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <exception>
#include <filesystem>
#include <functional>
#include <unordered_map>
#include <utility>

namespace {

constexpr int InitialColumnWidth = 100;
// How long a forecast may keep the previous one on show (ms).
constexpr int ForecastGlance = 150;
// A column is fitted to the widest of its longest texts only: measuring
// 100,000 names would cost more than the scan.
constexpr std::size_t FitCandidates = 256;
// Of those, the widest by their characters' advances are laid out.
constexpr std::size_t FitMeasured = 8;

// The last folder worked on, as raw bytes ending with "/".
const QString SettingsLastFolder = QStringLiteral("lastFolder");

QSettings ProgramSettings()
{
    return QSettings(QSettings::UserScope, QStringLiteral("Tunabel"), QStringLiteral("Tunabel"));
}

bool IsDirectory(const std::string &path)
{
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Where the program starts without a folder argument: the last folder worked
// on while it still exists, else the home folder.
std::string StartFolder()
{
    std::string last = ProgramSettings().value(SettingsLastFolder).toByteArray().toStdString();
    if (!last.empty() && IsDirectory(last))
        return last;
    return WorkDirFromPath(qgetenv("HOME").toStdString());
}

// The folder as the title shows it: without the trailing "/" but for the
// root, shortened in its middle to fit beside the caption.
QString TitleFolder(const std::string &workDir, const QFontMetrics &metrics, int width)
{
    std::string_view folder = workDir;
    while (folder.size() > 1 && folder.back() == '/')
        folder.remove_suffix(1);
    return metrics.elidedText(ShownName(folder), Qt::ElideMiddle, width);
}

// The raw bytes of a dropped local file's path. The desktop percent-encodes
// the name's bytes in the URL; decoding them here, rather than going through
// QUrl::toLocalFile and QFile::encodeName, gives back names that are not
// UTF-8 byte for byte.
std::string DroppedPath(const QUrl &url)
{
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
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

// Called first on a thread that works beside the window's (freeing rows,
// the forecast): it gives way to the window's thread and to a scan's readers
// when they need the processor, and takes what they leave.
void GiveWayToTheWindow()
{
    ::setpriority(PRIO_PROCESS, ::gettid(), 10);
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

// What the empty list says of the folder just scanned: empty, no ".kar"
// file at all, or only files that "ignorer fichier déjà renommés" left out.
QString EmptyFolderText(const std::string &workDir, bool skipRenamed)
{
    bool anything = false, karaoke = false;
    if (const UniqueFd folder = OpenWorkDir(workDir)) {
        if (const FolderListing listing = OpenListing(folder.get())) {
            while (const dirent *entry = ::readdir(listing.get())) {
                const std::string_view name = entry->d_name;
                if (name == "." || name == "..")
                    continue;
                anything = true;
                if (HasKarExtension(name)) {
                    karaoke = true;
                    break;
                }
            }
        }
    }
    if (!anything)
        return QCoreApplication::translate("TfrmMain", "Ce répertoire est vide.");
    if (karaoke && skipRenamed)
        return QCoreApplication::translate("TfrmMain", "Aucun fichier .kar à renommer dans ce répertoire.");
    return QCoreApplication::translate("TfrmMain", "Aucun fichier .kar dans ce répertoire.");
}

// An editable combo box whose accessible name is its own: Qt's names such a
// box after the text it shows, which for cbChoix is what the user typed.
// Marked by the property below; the text shown is its value.
const char *const FixedAccessibleName = "tunabelFixedAccessibleName";

class NamedComboBoxAccessible : public QAccessibleWidget
{
public:
    explicit NamedComboBoxAccessible(QComboBox *box)
        : QAccessibleWidget(box, QAccessible::ComboBox)
    { }

    QString text(QAccessible::Text t) const override
    {
        const auto *box = static_cast<const QComboBox *>(widget());
        switch (t) {
        case QAccessible::Name: return box->accessibleName();
        case QAccessible::Value: return box->currentText();
        default: return QAccessibleWidget::text(t);
        }
    }

    QStringList actionNames() const override
    {
        return QStringList{showMenuAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &actionName) override
    {
        if (actionName == showMenuAction())
            static_cast<QComboBox *>(widget())->showPopup();
        else
            QAccessibleWidget::doAction(actionName);
    }
};

QAccessibleInterface *NamedComboBoxFactory(const QString &, QObject *object)
{
    auto *box = qobject_cast<QComboBox *>(object);
    if (box && box->property(FixedAccessibleName).toBool())
        return new NamedComboBoxAccessible(box);
    return nullptr;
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

// Thrown through a forecast that is asked to stop.
struct ForecastStopped
{ };

// The sink of a forecast run beside the window's thread: it shows nothing,
// and ends the forecast at the next row once it is asked to stop.
class ForecastStop final : public ProgressSink
{
public:
    explicit ForecastStop(std::stop_token stop)
        : m_stop(std::move(stop))
    { }

    void setMaximum(int) override { check(); }
    void setPosition(int) override { check(); }
    void stillWorking() override { check(); }

private:
    void check() const
    {
        if (m_stop.stop_requested())
            throw ForecastStopped{};
    }

    std::stop_token m_stop;
};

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
    static const bool factoryInstalled = (QAccessible::installFactory(NamedComboBoxFactory), true);
    Q_UNUSED(factoryInstalled);
    ui->cbChoix->setProperty(FixedAccessibleName, true);
    // An interface made meanwhile (the form's set-up tells the assistive
    // technologies of each control) is Qt's: made again, it is ours.
    if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(ui->cbChoix);
        made && !dynamic_cast<NamedComboBoxAccessible *>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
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
    m_forecastStart = new QTimer(this);
    m_forecastStart->setSingleShot(true);
    m_forecastStart->setInterval(0);
    connect(m_forecastStart, &QTimer::timeout, this, [this] {
        // Not in the middle of an operation: it may be changing the rows.
        if (isBusy())
            m_forecastStart->start();
        else
            showingErrors([&] { startForecast(); });
    });
    // A forecast that takes longer than a glance: the column says it is
    // being worked out rather than showing what no longer holds.
    m_forecastShownLate = new QTimer(this);
    m_forecastShownLate->setSingleShot(true);
    m_forecastShownLate->setInterval(ForecastGlance);
    connect(m_forecastShownLate, &QTimer::timeout, this, [this] {
        if (m_forecastPending)
            m_model.setDestinations({});
    });
    connect(ui->lvListe->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { guarded([&] { refreshForecast(false); }); });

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
    stopForecast();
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
    const QString caption = m_title + QStringLiteral(" — ");
    // What the title bar leaves beside the caption, its buttons set apart.
    const int room = width() - 160 - fontMetrics().horizontalAdvance(caption);
    setWindowTitle(caption + TitleFolder(workDir, fontMetrics(), std::max(room, 120)));
    if (remember)
        ProgramSettings().setValue(SettingsLastFolder, QByteArray::fromStdString(workDir));
}

bool TfrmMain::openFolder(const std::string &path)
{
    // std::filesystem::path keeps the bytes as they are: a name that is not
    // UTF-8 reaches the system unchanged.
    std::error_code error;
    std::filesystem::path folder = std::filesystem::absolute(path, error).lexically_normal();
    if (folder.has_relative_path() && !folder.has_filename())
        folder = folder.parent_path();
    // A file stands for the folder that holds it.
    struct stat status;
    if (::stat(folder.c_str(), &status) == 0 && !S_ISDIR(status.st_mode))
        folder = folder.parent_path();
    const std::string workDir = WorkDirFromPath(folder.native());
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
    return m_forecastPending || m_forecastStart->isActive();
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
        if (m_forecastFailure && !isBusy())
            std::rethrow_exception(std::exchange(m_forecastFailure, nullptr));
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
    QHeaderView *header = ui->lvListe->horizontalHeader();
    for (int column = 0; column < m_model.columnCount(); ++column)
        header->resizeSection(column, InitialColumnWidth);
    ui->cbChoix->setCurrentIndex(0);
    stopForecast();
    m_songToolTip->forget();
    std::vector<FileRow> previous = m_model.takeRows();

    m_model.setRows(ScanDirectory(m_workDir, ui->chkSmart->isChecked(), m_progress.get()));
    m_progress->setPosition(0);
    // The list lays its rows out and paints them before the columns are
    // fitted: at a million rows each takes tens of milliseconds.
    m_progress->showNow();
    refreshForecast(true);
    if (previousRows)
        *previousRows = std::move(previous);
    else
        disposeOf(std::move(previous));

    // The rows are in file name order, as a click would sort them.
    ui->lvListe->horizontalHeader()->setSortIndicator(CatalogueModel::sectionOf(Column::FileName), Qt::AscendingOrder);
    ui->lvListe->setEmptyText(m_model.rowCount() > 0 ? QString()
                                                     : EmptyFolderText(m_workDir, ui->chkSmart->isChecked()));
    if (m_model.rowCount() > 0) {
        setActionsEnabled(true);
        fitColumnsToContents();
    }
    updateUndoAction();
}

void TfrmMain::updateUndoAction()
{
    const UndoAvailability undo = CheckUndo(m_workDir);
    m_undoAction->setEnabled(undo.enabled);
    m_undoAction->setToolTip(undo.note.isEmpty() ? m_undoAction->text() : undo.note);
}

void TfrmMain::disposeOf(std::vector<FileRow> rows)
{
    // Freeing 100,000 rows takes tens of milliseconds: another thread does it
    // once the reading threads are done, while this one shows the new rows.
    // The previous disposal is joined here, by the assignment (a jthread
    // joins the thread it gives up): a scan later, long after it ended. The
    // last one is joined when the window is destroyed.
    m_disposal = std::jthread([rows = std::move(rows)]() mutable {
        GiveWayToTheWindow();
        rows.clear();
#ifdef __GLIBC__
        // The allocator keeps a million small blocks in its free lists, to
        // be sorted out by the next large allocation or release, on
        // whichever thread comes first: forty milliseconds taken from the
        // window when the forecast shows. It is done here, and the memory
        // goes back to the system.
        ::malloc_trim(0);
#endif
    });
}

void TfrmMain::setActionsEnabled(bool enabled)
{
    ui->btnRemplace->setEnabled(enabled);
    ui->btnRenomage->setEnabled(enabled);
    ui->btnEchange->setEnabled(enabled);
    m_editAction->setEnabled(enabled);
    m_cleanAction->setEnabled(enabled);
}

void TfrmMain::refreshForecast(bool listFolders)
{
    stopForecast();
    m_listFoldersNext = m_listFoldersNext || listFolders;
    // Once the event loop has turned: a burst of selection changes costs one
    // forecast, and the list lays out its new rows before the forecast
    // competes with it.
    m_forecastStart->start();
}

void TfrmMain::startForecast()
{
    stopForecast();
    m_forecastStart->stop();
    const bool listFolders = std::exchange(m_listFoldersNext, false);
    if (m_model.rowCount() == 0) {
        m_folders.reset();
        return;
    }
    // A million rows take the better part of a second: another thread works
    // them out while this one paints and answers. The rows stay as they are
    // until it is done or stopped, so it reads them in place.
    const quint64 generation = m_forecastGeneration;
    m_forecastPending = true;
    m_forecastShownLate->start();
    std::shared_ptr<ForecastFolders> folders = listFolders ? nullptr : m_folders;
    m_forecast = std::jthread([this, generation, folders = std::move(folders), workDir = m_workDir,
                               selected = selectedRows(), &rows = m_model.rows()](std::stop_token stop) mutable {
        GiveWayToTheWindow();
        std::exception_ptr failure;
        try {
            if (!folders)
                folders = std::make_shared<ForecastFolders>(workDir);
            ForecastStop sink(stop);
            auto why = std::make_shared<std::vector<ForecastWhy>>();
            auto destinations = std::make_shared<std::vector<Destination>>(
                PredictDestinations(*folders, rows, selected, &sink, why.get()));
            QMetaObject::invokeMethod(
                this,
                [this, generation, destinations, why, folders] {
                    showForecast(generation, std::move(*destinations), std::move(*why), folders);
                },
                Qt::QueuedConnection);
            return;
        } catch (const ForecastStopped &) {
            return;
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(
            this,
            [this, generation, failure] {
                if (generation != m_forecastGeneration)
                    return;
                m_forecastPending = false;
                // While an operation keeps the window busy (one that waits
                // for the forecast, most often), no box could be answered:
                // the operation says it once input is back.
                if (isBusy())
                    m_forecastFailure = failure;
                else
                    showingErrors([&] { std::rethrow_exception(failure); });
            },
            Qt::QueuedConnection);
    });
}

void TfrmMain::stopForecast()
{
    if (m_forecast.joinable()) {
        m_forecast.request_stop();
        m_forecast.join();
    }
    ++m_forecastGeneration;
    m_forecastPending = false;
    m_forecastShownLate->stop();
}

void TfrmMain::showForecast(quint64 generation, std::vector<Destination> destinations, std::vector<ForecastWhy> why,
                            std::shared_ptr<ForecastFolders> folders)
{
    if (generation != m_forecastGeneration)
        return;
    m_forecastPending = false;
    m_forecastShownLate->stop();
    m_folders = std::move(folders);
    m_model.setDestinations(std::move(destinations), std::move(why), m_folders);
}

void TfrmMain::waitForForecast()
{
    if (m_forecastStart->isActive())
        startForecast();
    while (isForecasting())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    // The forecast failed: so does what waited for it.
    if (m_forecastFailure)
        std::rethrow_exception(std::exchange(m_forecastFailure, nullptr));
}

void TfrmMain::fitColumnsToContents()
{
    QTableView *view = ui->lvListe;
    QAbstractItemDelegate *delegate = view->itemDelegate();
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.widget = view;
    option.font = view->font();
    option.fontMetrics = view->fontMetrics();
    option.decorationSize = view->iconSize();
    QHeaderView *header = view->horizontalHeader();
    const int columns = m_model.columnCount();
    for (const Column column : AllColumns) {
        const int section = CatalogueModel::sectionOf(column);
        // The heading stays readable even over short names.
        int &width = m_wantedWidths[std::size_t(section)];
        width = m_leastWidths[std::size_t(section)] = header->sectionSizeHint(section);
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
                width = std::max(
                    width, view->style()->sizeFromContents(QStyle::CT_ItemViewItem, &styled, QSize(), view).width());
            }
            continue;
        }
        // Laying a text out takes tens of microseconds: the candidates are
        // ranked by the sum of their characters' advances, and the delegate
        // measures the first few.
        CharacterAdvances advances(styled.font);
        std::vector<std::pair<int, int>> ranked; // estimated width, row
        for (int row : LongestTexts(m_model, column, FitCandidates))
            ranked.emplace_back(advances.of(m_model.index(row, section).data().toString()), row);
        const auto measured = ranked.begin() + std::ptrdiff_t(std::min(ranked.size(), FitMeasured));
        std::partial_sort(ranked.begin(), measured, ranked.end(), std::greater<>());
        for (auto candidate = ranked.begin(); candidate != measured; ++candidate)
            width = std::max(width, delegate->sizeHint(styled, m_model.index(candidate->second, section)).width());
    }
    // The destination stays in view: names wider than the list give up
    // width, the two name columns in proportion to their excess over their
    // headings, and are shown elided (the tool tip holds the whole name).
    std::array<int, 3> widths = m_wantedWidths;
    const std::array<int, 3> &least = m_leastWidths;
    const int available = view->viewport()->width() - view->verticalScrollBar()->sizeHint().width();
    const int total = std::accumulate(widths.begin(), widths.end(), 0);
    const int spare = widths[0] - least[0] + widths[1] - least[1];
    if (total > available && spare > 0) {
        const int excess = std::min(total - available, spare);
        const int cut0 = int(qint64(excess) * (widths[0] - least[0]) / spare);
        widths[0] -= cut0;
        widths[1] -= excess - cut0;
    }
    for (int column = 0; column < columns; ++column)
        header->resizeSection(column, widths[std::size_t(column)]);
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
        stopForecast();
        int changed = 0;
        m_model.editFinalNames([&](std::vector<FileRow> &rows) {
            changed = ApplyPattern(rows, targets, mode, motif1, motif2, m_progress.get());
        });
        refreshForecast(true);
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
        stopForecast();
        std::vector<std::pair<int, QString>> before;
        int cleaned = 0;
        m_model.editFinalNames([&](std::vector<FileRow> &rows) {
            cleaned = CleanFinalNames(rows, targets, m_workDir, m_progress.get(), &before);
        });
        m_songToolTip->rememberNamesBefore(m_model.rows(), before);
        refreshForecast(true);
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
        stopForecast();
        int changed = 0;
        m_model.editFinalNames(
            [&](std::vector<FileRow> &rows) { changed = SwapArtistTitle(rows, targets, m_progress.get()); });
        refreshForecast(true);
        say(EditSummaryText(ui->btnEchange->text(), changed));
    });
}

bool TfrmMain::confirmRename()
{
    QString text = ConfirmRenameText(DisplayName(m_workDir));
    // The message breaks its lines with carriage returns alone.
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(QMessageBox::NoIcon, tr("Confirmez le renommage des fichiers"), text,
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
        RenameReport report;
        int stayed = 0;
        {
            InputBlocker::Busy busy(*m_blocker);
            const std::vector<int> targets = selectedRows();
            // The run changes what the forecast would find.
            stopForecast();
            report = RenameFiles(m_workDir, m_model.rows(), targets, m_progress.get());
            std::vector<FileRow> moved;
            scanWorkDir(&moved);
            // What stayed is what the folder still lists, not what the run believed.
            stayed = ListedTargets(moved, targets, m_model.rows());
            disposeOf(std::move(moved));
            m_progress->setPosition(0);
        }
        say(tr("Renommage : %1 dans final, %2 dans doublon, %3 dans TailleDifferente, "
               "%4 resté(s). Ctrl+Z annule ce renommage.")
                .arg(CountText(report.final), CountText(report.doublon), CountText(report.tailleDifferente),
                     CountText(stayed)));
        // The list is what the run changed: the keyboard goes back to it.
        ui->lvListe->setFocus(Qt::OtherFocusReason);
        // The run stopped where its journal could not be written.
        if (!report.journalError.isEmpty())
            QMessageBox::critical(this, QStringLiteral("Tunabel"), report.journalError);
        else if (!report.causes.empty() || !RefusedNameLines(report).isEmpty())
            showRunProblems(report, stayed);
    });
}

void TfrmMain::showRunProblems(const RenameReport &report, int stayed)
{
    QStringList lines{RenameSummaryText(report, stayed), QString()};
    for (const StayCause &cause : report.causes)
        lines << StayCauseText(cause);
    lines << RefusedNameLines(report);
    QMessageBox box(QMessageBox::Warning, tr("Renommage incomplet"), lines.join(QLatin1Char('\n')), QMessageBox::Ok,
                    this);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool TfrmMain::confirmUndo(const QString &question)
{
    QMessageBox box(QMessageBox::NoIcon, tr("Confirmez l'annulation du renommage"), question,
                    QMessageBox::Ok | QMessageBox::Cancel, this);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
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
        if (!confirmUndo(UndoQuestionText(preview, DisplayName(m_workDir))))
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
        if (!report.journalError.isEmpty())
            QMessageBox::critical(this, QStringLiteral("Tunabel"), report.journalError);
        else if (!report.stayed.empty())
            showUndoProblems(report);
    });
}

void TfrmMain::showUndoProblems(const UndoReport &report)
{
    // The first files in the box, every one in its details.
    constexpr std::size_t Shown = 20;
    QStringList lines{UndoSummaryText(report), QString()};
    QStringList all;
    for (const JournalStay &stay : report.stayed)
        all << UndoStayText(stay);
    lines << all.mid(0, qsizetype(Shown));
    if (report.stayed.size() > Shown)
        lines << tr("… et %1 autre(s) : voir le détail.").arg(CountText(qint64(report.stayed.size() - Shown)));
    QMessageBox box(QMessageBox::Warning, tr("Annulation incomplète"), lines.join(QLatin1Char('\n')), QMessageBox::Ok,
                    this);
    box.setTextFormat(Qt::PlainText);
    if (report.stayed.size() > Shown)
        box.setDetailedText(all.join(QLatin1Char('\n')));
    box.exec();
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
            waitForForecast();
        stopForecast();
        // A million rows take a second or two to sort: the bar moves meanwhile.
        m_model.columnClick(*column, m_progress.get());
        m_progress->setPosition(0);
        ui->lvListe->horizontalHeader()->setSortIndicator(
            section, m_model.ColumnDescending[*column] ? Qt::DescendingOrder : Qt::AscendingOrder);
        // A run takes its rows in the list's order: which of two rows of the
        // same name reaches "final" first may have changed.
        refreshForecast(false);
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
        stopForecast();
        m_model.setFinalName(row, m_frmModif->typedName());
        refreshForecast(true);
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
