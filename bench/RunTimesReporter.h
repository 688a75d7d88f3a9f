#pragma once
// A console reporter that also keeps the adjusted wall and CPU time of every
// finished benchmark, for the ratios a benchmark program prints after its
// runs. Times are kept by the benchmark's full name ("BM_Load/min_time:3.000")
// unless the program passes its own way of naming them.

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

class RunTimesReporter : public benchmark::ConsoleReporter {
public:
    using KeyOf = std::function<std::string(const std::string& fullName)>;
    explicit RunTimesReporter(KeyOf keyOf = [](const std::string& name) { return name; })
        : m_keyOf(std::move(keyOf))
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                const std::string key = m_keyOf(run.benchmark_name());
                m_times[key] = run.GetAdjustedRealTime();
                m_cpuTimes[key] = run.GetAdjustedCPUTime();
            }
    }

protected:
    KeyOf m_keyOf;
    std::map<std::string, double> m_times;
    std::map<std::string, double> m_cpuTimes;
};
