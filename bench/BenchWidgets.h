#pragma once
// The main of a benchmark program that measures windows: an application on the offscreen platform
// around the registered benchmarks.

#include <QApplication>

#include <benchmark/benchmark.h>

// `reporter`: where the results go (null: the console).
inline int RunWidgetBenchmarks(int argc, char **argv, benchmark::BenchmarkReporter *reporter = nullptr)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(reporter);
    benchmark::Shutdown();
    return 0;
}
