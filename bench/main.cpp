/*
 * Runs the registered benchmarks under a Qt application object: a QApplication when
 * TUNABEL_BENCH_WINDOW is defined, a QCoreApplication otherwise.
 */
#include <benchmark/benchmark.h>

#ifdef TUNABEL_BENCH_WINDOW
#include <QApplication>
using Application = QApplication;
#else
#include <QCoreApplication>
using Application = QCoreApplication;
#endif

int main(int argc, char **argv)
{
#ifdef TUNABEL_BENCH_WINDOW
    // The window is measured without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    Application app(argc, argv);
    // Takes the options it knows out of argv, so the check below sees only the leftovers.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
