// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench/fixtures.h"
#include "bench/ratio.h"
#include "core/scan.h"
#include "tests/common/programwindows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QStandardPaths>
#include <QTableView>

#include <chrono>

namespace {

// A click on "Extraction" until the list has painted its rows, against
// ScanDirectory alone over the same folder; forecast_shown_ms is the time
// from the click until the Destination column shows its forecast.
void BM_WindowScan(benchmark::State &state)
{
    const std::string folder = Collection(int(state.range(0)));
    // The window remembers its folder: in Qt's test settings, not the user's.
    QStandardPaths::setTestModeEnabled(true);
    ProgramWindows program(folder.substr(0, folder.size() - 1));
    TfrmMain &window = program.frmMain;
    auto *choix = window.findChild<QAbstractButton *>(QStringLiteral("btChoix"));
    auto *extraction = window.findChild<QAbstractButton *>(QStringLiteral("btExtraction"));
    auto *list = window.findChild<QTableView *>(QStringLiteral("lvListe"));
    auto *smart = window.findChild<QCheckBox *>(QStringLiteral("chkSmart"));
    if (!choix || !extraction || !list || !smart) {
        state.SkipWithError("the main window lacks btChoix, btExtraction, lvListe or chkSmart");
        return;
    }
    // Choosing the folder scans it once: the page cache is warm from then on.
    choix->click();
    QApplication::processEvents();

    RatioClock clock;
    std::size_t rowCount = 0;
    double forecastSeconds = 0;
    for (auto _ : state) {
        double projectSeconds = 0;
        clock.inTurns(
            [&] {
                const auto clicked = std::chrono::steady_clock::now();
                projectSeconds = clock.project([&] {
                    extraction->click();
                    list->viewport()->repaint();
                    QApplication::processEvents();
                });
                // The Destination column is worked out beside the window's
                // thread once the rows show: it ends here, before the floor
                // runs, and its time from the click is reported apart.
                while (window.isForecasting())
                    QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
                forecastSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - clicked).count();
                rowCount = window.catalogue().rows().size();
            },
            [&] {
                std::vector<FileRow> rows;
                clock.floor([&] { rows = ScanDirectory(folder, smart->isChecked()); });
            });
        clock.endIteration(state, projectSeconds);
    }
    clock.report(state);
    state.counters["rows"] = double(rowCount);
    state.counters["forecast_shown_ms"] = forecastSeconds * 1e3 / double(state.iterations());
}

} // namespace

BENCHMARK(BM_WindowScan)->Arg(100000)->Iterations(3)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMillisecond);
