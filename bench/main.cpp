// Runs every registered benchmark, then prints one table of the figures that matter: per-call
// medians where a benchmark records them, and the ratios the benchmarks ask for.
#include "bench_table.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    // The Home page's figures need a GUI application; the other benchmarks use whichever exists.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int qt_argc = 1;
    static char qt_name[] = "wisp_bench";
    static char* qt_argv[] = {qt_name, nullptr};
    QApplication app(qt_argc, qt_argv);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    wisp::bench::print_table(stdout);
    return 0;
}
