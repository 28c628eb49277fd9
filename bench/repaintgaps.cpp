// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Drives the main window, offscreen, through its operations on a large
// collection and prints, for each one, how long it took (until the
// Destination column showed its forecast) and the longest
// time the window went without painting. A timer asks for a repaint of the
// progress bar every 10 ms, as a desktop animating the window would; a paint
// only happens when the window's thread runs its event loop, so the longest
// gap between two paints is the longest the window stopped answering.
//
//   tunabel-repaint-gaps [FOLDER]    default: the million small files of
//                                    $TUNABEL_BENCH_DIR, made on first use
#include "bench/fixtures.h"
#include "tests/common/programwindows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QStandardPaths>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <vector>

namespace {

// How the window's thread spent its time so far: running, and waiting for a
// processor while it could have run (/proc's schedstat, in ns). The rest of
// a stretch without a paint it slept: waiting on a lock, a thread, the disk.
struct ThreadTimes
{
    qint64 ran = 0;
    qint64 waited = 0;

    static ThreadTimes now()
    {
        ThreadTimes times;
        std::ifstream schedstat("/proc/thread-self/schedstat");
        schedstat >> times.ran >> times.waited;
        return times;
    }
};

// Times every paint of one widget.
class PaintClock : public QObject
{
public:
    explicit PaintClock(QProgressBar *watched)
        : m_bar(watched)
    {
        watched->installEventFilter(this);
        m_clock.start();
    }

    qint64 now() const { return m_clock.nsecsElapsed(); }

    // Paints from now on are the operation's.
    void startOperation()
    {
        m_paints.clear();
        m_start = now();
        m_startTimes = ThreadTimes::now();
    }

    // The longest stretch without a paint from the operation's start to now.
    // Stretches over limitMs go to stderr, with where the bar stood at their
    // end, which tells the step that held the window.
    double longestGapMs(double limitMs) const
    {
        qint64 previous = m_start;
        ThreadTimes previousTimes = m_startTimes;
        qint64 longest = 0;
        auto look = [&](qint64 paint, const ThreadTimes &times, int value, int maximum) {
            const qint64 gap = paint - previous;
            if (double(gap) / 1e6 > limitMs) {
                const qint64 ran = times.ran - previousTimes.ran;
                const qint64 waited = times.waited - previousTimes.waited;
                std::fprintf(stderr,
                             "  %.0f ms without a paint, up to %.0f ms in, the bar then at %d/%d"
                             " (the window's thread ran %.0f ms, waited for a processor %.0f ms)\n",
                             double(gap) / 1e6, double(paint - m_start) / 1e6, value, maximum, double(ran) / 1e6,
                             double(waited) / 1e6);
            }
            longest = std::max(longest, gap);
            previous = paint;
            previousTimes = times;
        };
        for (const Paint &paint : m_paints)
            look(paint.at, paint.times, paint.value, paint.maximum);
        look(now(), ThreadTimes::now(), -1, -1);
        return double(longest) / 1e6;
    }

    std::size_t paintCount() const { return m_paints.size(); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            m_paints.push_back({now(), ThreadTimes::now(), m_bar->value(), m_bar->maximum()});
        return false;
    }

private:
    struct Paint
    {
        qint64 at;
        ThreadTimes times;
        int value;
        int maximum;
    };
    QProgressBar *m_bar;
    QElapsedTimer m_clock;
    qint64 m_start = 0;
    ThreadTimes m_startTimes;
    std::vector<Paint> m_paints;
};

// Lets the event loop run for a while: the view lays out and paints what
// the operation changed, which counts as part of it.
void Settle(int milliseconds)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!elapsed.hasExpired(milliseconds))
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

template<typename T>
T *Control(TfrmMain &window, const char *name)
{
    T *control = window.findChild<T *>(QString::fromLatin1(name));
    if (!control) {
        std::fprintf(stderr, "the main window has no %s\n", name);
        std::exit(2);
    }
    return control;
}

// Tells on stderr which events held the window's thread over 50 ms (the
// QEvent type, the receiver's class and name), which names the piece of Qt
// or of the window behind a gap; an event inside another is indented.
class TimedApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        QElapsedTimer elapsed;
        elapsed.start();
        const int type = event->type();
        const QByteArray receiverName =
            QByteArray(receiver->metaObject()->className()) + ' ' + receiver->objectName().toUtf8();
        ++m_depth;
        const bool handled = QApplication::notify(receiver, event);
        --m_depth;
        if (elapsed.elapsed() > 50)
            std::fprintf(stderr, "  %*sevent %d to %s: %lld ms\n", 2 * m_depth, "", type, receiverName.constData(),
                         elapsed.elapsed());
        return handled;
    }

private:
    int m_depth = 0;
};

} // namespace

int main(int argc, char **argv)
{
    // The window is driven without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    // The window remembers its folder: in Qt's test settings, not the user's.
    QStandardPaths::setTestModeEnabled(true);
    const std::string folder = argc > 1 ? std::string(argv[1]) + "/" : Collection(1000000, SongSize::Small);

    ProgramWindows program(folder.substr(0, folder.size() - 1));
    TfrmMain &window = program.frmMain;
    Settle(200);
    auto *bar = Control<QProgressBar>(window, "Progression");
    auto *list = Control<QTableView>(window, "lvListe");
    PaintClock paints(bar);
    QTimer animation;
    QObject::connect(&animation, &QTimer::timeout, bar, qOverload<>(&QWidget::update));
    animation.start(10);

    struct Operation
    {
        const char *name;
        std::function<void()> run;
    };
    QHeaderView *header = list->horizontalHeader();
    const std::vector<Operation> operations{
        {"Choix (scan)", [&] { Control<QAbstractButton>(window, "btChoix")->click(); }},
        {"Extraction (scan)", [&] { Control<QAbstractButton>(window, "btExtraction")->click(); }},
        {"Extraction again (previous rows freed)", [&] { Control<QAbstractButton>(window, "btExtraction")->click(); }},
        {"sort Fichier Intital", [&] { emit header->sectionClicked(0); }},
        {"sort Fichier Intital again", [&] { emit header->sectionClicked(0); }},
        {"sort Nom Final (first)", [&] { emit header->sectionClicked(1); }},
        {"sort Nom Final again", [&] { emit header->sectionClicked(1); }},
        {"Remplace Exact - by -",
         [&] {
             Control<QComboBox>(window, "cbChoix")->setCurrentIndex(1);
             Control<QLineEdit>(window, "lblDebut")->setText(QStringLiteral("-"));
             Control<QLineEdit>(window, "lblFini")->setText(QStringLiteral("-"));
             Control<QAbstractButton>(window, "btnRemplace")->click();
         }},
        {"Echange", [&] { Control<QAbstractButton>(window, "btnEchange")->click(); }},
        {"sort Nom Final after Echange", [&] { emit header->sectionClicked(1); }},
        {"select all, scroll to the end",
         [&] {
             list->selectAll();
             list->scrollToBottom();
         }},
    };

    std::printf("| operation | time (ms) | longest gap between paints (ms) | paints |\n");
    std::printf("|---|---:|---:|---:|\n");
    bool first = true;
    double worst = 0;
    for (const Operation &operation : operations) {
        paints.startOperation();
        const qint64 start = paints.now();
        operation.run();
        // The Destination column is worked out beside the window's thread:
        // the operation ends when it shows.
        while (window.isForecasting())
            QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);

        const double ms = double(paints.now() - start) / 1e6;
        // What the operation left for the event loop (the view's layout of
        // the new rows, their first paint) belongs to it.
        Settle(300);
        std::fprintf(stderr, "%s:\n", operation.name);
        const double gap = paints.longestGapMs(100);
        worst = std::max(worst, gap);
        if (first)
            std::printf("| (rows: %zu) | | | |\n", window.catalogue().rows().size());
        first = false;
        std::printf("| %s | %.0f | %.1f | %zu |\n", operation.name, ms, gap, paints.paintCount());
        std::fflush(stdout);
    }
    std::printf("\nlongest gap: %.1f ms\n", worst);
    return 0;
}
