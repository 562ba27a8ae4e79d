// The rows of the benchmark: each times our side and the baseline's on the same inputs.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace bench {

struct Row {
    std::string name;
    std::function<void()> ours;
    std::function<void()> baseline;
    /// Runs both sides once and answers why their results differ beyond the row's tolerance, or "".
    std::function<std::string()> disagreement;
};

/// Each row with its median processor times in nanoseconds, and the median of the ratios of the rounds
/// in which the two sides took turns; a row that did not agree has none. Without a ratio, the table
/// divides the times.
struct Result {
    std::string name;
    double oursNs = 0;
    double baselineNs = 0;
    double ratio = 0;
    bool agreed = false;
};

/// Checks every row, times those that agree with Google Benchmark, and prints the closing lines.
/// Answers the results in the order of the rows.
std::vector<Result> RunRows(const std::vector<Row>& rows, int* argc, char** argv);

/// Writes `name ours baseline ratio` lines, tab-separated, with times in nanoseconds. Answers false when
/// the file cannot be written.
bool WriteTable(const std::vector<Result>& results, const std::string& path);

} // namespace bench
