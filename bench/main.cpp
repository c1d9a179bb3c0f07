// Runs every registered benchmark, then prints one table of the figures that matter: per-call
// medians where a benchmark records them, and the ratios the benchmarks ask for.
#include "bench_table.h"

#include <benchmark/benchmark.h>

#include <cstdio>

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    wisp::bench::print_table(stdout);
    return 0;
}
