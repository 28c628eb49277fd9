// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The list, the progress and the Destination column's colours, without the program.

#include "main/catalogueview.h"
#include "main/destinationdelegate.h"
#include "main/progressbarsink.h"
#include "tests/common/windowdriver.h"
#include "tests/windows/palettes.h"

#include <QElapsedTimer>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

#include <thread>

class TestWindowsWidgets : public WindowTestCase
{
    Q_OBJECT

private slots:
    void destinationColours_data();
    void destinationColours();
    void listOfManyRows();
    void progressKeepsTheWindowAlive();
    void progressPaintsWhatTheTurnAskedFor();
};

void TestWindowsWidgets::destinationColours_data()
{
    AddPaletteRows();
}

void TestWindowsWidgets::destinationColours()
{
    QFETCH(bool, dark);
    const QPalette palette = FusionPalette(dark);
    const QColor base = palette.color(QPalette::Base), text = palette.color(QPalette::Text);
    QCOMPARE(DestinationDelegate::rowBackground(int(Destination::Final), palette).style(), Qt::NoBrush);
    QCOMPARE(DestinationDelegate::rowBackground(int(Destination::Reste), palette).style(), Qt::NoBrush);
    QColor previous;
    for (const Destination clash : {Destination::Doublon, Destination::TailleDifferente}) {
        const QColor tint = DestinationDelegate::rowBackground(int(clash), palette).color();
        // Seen at a glance, and the text still easy to read over it.
        QVERIFY2(Contrast(tint, base) >= 1.15, qPrintable(tint.name()));
        QVERIFY2(Contrast(tint, text) >= 4.5, qPrintable(tint.name()));
        QVERIFY(tint != previous);
        previous = tint;
    }
}

namespace {

// Rows whose every text changes at once, as "Echange" or a forecast changes
// a whole column.
class Generations : public QAbstractTableModel
{
public:
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 1000; }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return QStringLiteral("%1 - %2").arg(index.row()).arg(m_generation);
    }
    void nextGeneration()
    {
        ++m_generation;
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }

private:
    int m_generation = 0;
};

// The parts of a widget painted since the last look.
class PaintedRegion : public QObject
{
public:
    explicit PaintedRegion(QWidget *widget) { widget->installEventFilter(this); }
    QRegion painted;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
};

} // namespace

void TestWindowsWidgets::listOfManyRows()
{
    Generations model;
    CatalogueView view;
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setModel(&model);
    view.resize(300, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.scrollTo(model.index(500, 0), QAbstractItemView::PositionAtCenter);

    // A change of every row repaints all that shows, wherever the list is.
    PaintedRegion paints(view.viewport());
    QTRY_VERIFY(!paints.painted.isEmpty());
    paints.painted = {};
    model.nextGeneration();
    QTRY_VERIFY(paints.painted.contains(view.viewport()->rect()));
    // A change of a few rows repaints them.
    paints.painted = {};
    emit model.dataChanged(model.index(500, 0), model.index(501, 1));
    QTRY_VERIFY(!paints.painted.isEmpty());

    // Rows as tall as a line of text; Home and End go to the list's ends.
    QCOMPARE_LT(view.rowHeight(0), 2 * view.fontMetrics().height());
    view.setCurrentIndex(model.index(500, 1));
    QTest::keyClick(&view, Qt::Key_End);
    QCOMPARE(view.currentIndex().row(), 999);
    QTest::keyClick(&view, Qt::Key_Home);
    QCOMPARE(view.currentIndex().row(), 0);

    // Every row, whole, in one range.
    view.selectAll();
    QCOMPARE(view.selectionModel()->selectedRows().size(), 1000);
    QCOMPARE(view.selectionModel()->selection().size(), 1);
    QVERIFY(view.selectionModel()->isRowSelected(999, {}));
}

void TestWindowsWidgets::progressPaintsWhatTheTurnAskedFor()
{
    QProgressBar bar;
    bar.setValue(0);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    ProgressBarSink sink(&bar, 20);
    PaintedRegion paints(&bar);

    // A repaint asked for while the events run (by a timer here, by the
    // desktop showing the window again there) is done before the sink gives
    // the thread back, not at its next turn, tens of milliseconds later.
    QTimer asking;
    asking.setSingleShot(true);
    connect(&asking, &QTimer::timeout, &bar, qOverload<>(&QWidget::update));
    asking.start(0);
    sink.showNow();
    QVERIFY(!paints.painted.isEmpty());
}

void TestWindowsWidgets::progressKeepsTheWindowAlive()
{
    QProgressBar bar;
    ProgressBarSink sink(&bar, 20);
    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(0);

    // A long operation reporting every 2 ms for about 200 ms.
    QElapsedTimer clock;
    clock.start();
    sink.setMaximum(100);
    for (int position = 1; position <= 100; ++position) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        sink.setPosition(position);
        QVERIFY(bar.value() <= position);
    }
    // The bar never stays behind at the end of a run.
    QCOMPARE(bar.value(), 100);
    // The loop turned throughout, but not on every report.
    QVERIFY2(ticks >= 4, qPrintable(QString::number(ticks)));
    QVERIFY2(ticks <= clock.elapsed() / 20 + 2, qPrintable(QString::number(ticks)));

    // Beyond the maximum the bar is full; an empty run shows an empty bar,
    // not the "busy" animation of a 0..0 range.
    sink.setPosition(250);
    QCOMPARE(bar.value(), 100);
    sink.setMaximum(0);
    sink.setPosition(0);
    QVERIFY(bar.maximum() > bar.minimum());
    QCOMPARE(bar.value(), 0);
}

QTEST_MAIN(TestWindowsWidgets)
#include "tst_windows_widgets.moc"
