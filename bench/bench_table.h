/*
 * Collects timing samples into a process-wide list of rows and prints them as one table with
 * ratios. Benchmarks call record after their loops and may add name pairs to ratios; print_table
 * then walks both lists and looks each ratio's rows up by exact name. Both lists are
 * function-local statics that every including source shares.
 */
#pragma once

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace wisp::bench {

// Figures collected by the benchmarks while they run, printed together at the end.
struct Row {
    std::string name;
    // Not always microseconds: some callers put MB, KiB or ms here and say so in the name or note.
    double median_us = 0;
    double p90_us = 0;
    std::size_t samples = 0;
    std::string note;
};

inline std::vector<Row>& rows() {
    static std::vector<Row> r;
    return r;
}

// Records per-call samples (microseconds) under a row name; a later record replaces the row.
inline void record(const std::string& name, std::vector<double> samples, std::string note = {}) {
    // A benchmark that was skipped passes no samples and so leaves no row.
    if (samples.empty())
        return;
    std::sort(samples.begin(), samples.end());
    // Indexes into the sorted samples: 15 samples take index 7 for the median and 13 for p90; an
    // even count takes the upper middle one.
    Row row{name, samples[samples.size() / 2], samples[samples.size() * 9 / 10], samples.size(),
            std::move(note)};
    auto& all = rows();
    auto it = std::find_if(all.begin(), all.end(), [&](const Row& r) { return r.name == name; });
    if (it != all.end())
        *it = row;
    else
        all.push_back(row);
}

inline const Row* find(const std::string& name) {
    for (const auto& r : rows())
        if (r.name == name)
            return &r;
    return nullptr;
}

// Ratios to print: (row, floor row).
inline std::vector<std::pair<std::string, std::string>>& ratios() {
    static std::vector<std::pair<std::string, std::string>> r;
    return r;
}

inline void print_table(std::FILE* out) {
    if (rows().empty())
        return;
    std::fprintf(out, "\n%-48s %12s %12s %8s  %s\n", "figure", "median µs", "p90 µs", "samples", "note");
    for (const auto& r : rows())
        std::fprintf(out, "%-48s %12.1f %12.1f %8zu  %s\n", r.name.c_str(), r.median_us, r.p90_us, r.samples,
                     r.note.c_str());
    bool header = false;
    for (const auto& [row, floor] : ratios()) {
        const Row* a = find(row);
        const Row* b = find(floor);
        // A benchmark that did not run leaves its row out, so its ratio is passed over; the second
        // test prevents a division by zero.
        if (!a || !b || b->median_us <= 0)
            continue;
        if (!header) {
            std::fprintf(out, "\n%-48s %-40s %8s\n", "ratio of medians", "against", "x");
            header = true;
        }
        std::fprintf(out, "%-48s %-40s %8.1f\n", row.c_str(), floor.c_str(), a->median_us / b->median_us);
    }
}

} // namespace wisp::bench
