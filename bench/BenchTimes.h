// SPDX-License-Identifier: MIT
// A console reporter that also keeps each benchmark's CPU time per iteration (the median where
// repetitions are run), so that a benchmark program can print ratios between its benchmarks at
// the end. CPU time, not wall time: the machines these run on are shared, and a draw or an encode
// is single-threaded work that waits for nothing.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vrin::bench {

class TimesReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) {
                continue;
            }
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (!median && run.run_type != Run::RT_Iteration) {
                continue;
            }
            Entry& entry = entries_[run.run_name.str()];
            if (median || !entry.median) {
                entry.median = median;
                entry.cpuSeconds =
                    run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
                entry.realSeconds =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
                entry.counters.clear();
                for (const auto& [name, counter] : run.counters) {
                    entry.counters[name] = counter.value;
                }
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // CPU seconds per iteration of the benchmark of that name, if it ran.
    std::optional<double> Seconds(const std::string& name) const {
        const auto found = entries_.find(name);
        if (found == entries_.end()) {
            return std::nullopt;
        }
        return found->second.cpuSeconds;
    }
    std::optional<double> WallSeconds(const std::string& name) const {
        const auto found = entries_.find(name);
        if (found == entries_.end()) {
            return std::nullopt;
        }
        return found->second.realSeconds;
    }
    // A user counter of that benchmark as reported (before any rate is applied).
    std::optional<double> Counter(const std::string& name, const std::string& counter) const {
        const auto found = entries_.find(name);
        if (found == entries_.end()) {
            return std::nullopt;
        }
        const auto value = found->second.counters.find(counter);
        if (value == found->second.counters.end()) {
            return std::nullopt;
        }
        return value->second;
    }

  private:
    struct Entry {
        bool median = false;
        double cpuSeconds = 0;
        double realSeconds = 0;
        std::map<std::string, double> counters;
    };
    std::map<std::string, Entry> entries_;
};

} // namespace vrin::bench
