// MedianReporter.h — console output of a bench program that also keeps the
// median of each benchmark, so that the program prints its ratio against the
// baseline measured in the same run.
//
// A median is the benchmark's bytes_per_second counter when it has one, else
// its adjusted real time, kept by function name; runs that failed are not
// kept. Finalize prints the console's end and then calls the program's ratio
// step with the medians (a missing name reads as 0 there).
//
// Single-threaded: google benchmark calls the reporter on the thread that
// runs RunSpecifiedBenchmarks.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace vidrabench {

class MedianReporter : public benchmark::ConsoleReporter {
public:
    typedef std::map<std::string, double> Medians;
    typedef void (*PrintRatios)(Medians& medians);

    explicit MedianReporter(PrintRatios pfnPrint) : m_pfnPrint(pfnPrint) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred || run.aggregate_name != "median") continue;
            auto it = run.counters.find("bytes_per_second");
            m_medians[run.run_name.function_name] =
                it != run.counters.end() ? it->second.value : run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        m_pfnPrint(m_medians);
    }

private:
    const PrintRatios m_pfnPrint;
    Medians m_medians;
};

}  // namespace vidrabench
