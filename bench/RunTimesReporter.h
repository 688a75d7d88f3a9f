#pragma once
// A console reporter that also keeps the adjusted wall and CPU time of every
// finished benchmark by its full name ("BM_Load/min_time:3.000"), for the
// ratios a benchmark program prints after its runs.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class RunTimesReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
                m_cpuTimes[run.benchmark_name()] = run.GetAdjustedCPUTime();
            }
    }

protected:
    std::map<std::string, double> m_times;
    std::map<std::string, double> m_cpuTimes;
};
