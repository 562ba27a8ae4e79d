#include "Table.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>

namespace bench {

namespace {

constexpr char kOursSuffix[] = "/ours";
constexpr char kBaselineSuffix[] = "/baseline";
// The two sides of a row take turns in short rounds, each round visits every row, and a row's ratio is
// the median of the ratios of its rounds. A change in the machine's load then weighs on both sides of a
// round alike, and a spell of load that outlasts a round spoils only a few of a row's rounds. Over three
// runs on a loaded machine the spread of a row's ratio was 3.1 % (median of the operator rows), and 9.2 %
// with each row's rounds run back to back.
constexpr int kRounds = 11;
constexpr double kMinimumSeconds = 0.04;

/// Keeps the processor time of each run while the console shows it: other work on a shared machine then
/// counts less than in the wall-clock time.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                timesNs[run.run_name.function_name].push_back(run.GetAdjustedCPUTime());
        ConsoleReporter::ReportRuns(runs);
    }

    /// The median of the rounds of `name`, or 0 if it did not run.
    double MedianNs(const std::string& name) { return Median(timesNs[name]); }

    /// The median of the ratios of the rounds of `name` to those of `baseline`, taken in turn; 0 unless
    /// both ran every round.
    double MedianRatio(const std::string& name, const std::string& baseline)
    {
        const std::vector<double>& ours = timesNs[name];
        const std::vector<double>& theirs = timesNs[baseline];
        if (ours.empty() || ours.size() != theirs.size())
            return 0;
        std::vector<double> ratios;
        for (std::size_t round = 0; round < ours.size(); ++round)
            ratios.push_back(theirs[round] > 0 ? ours[round] / theirs[round] : 0);
        return Median(ratios);
    }

private:
    static double Median(std::vector<double> values)
    {
        if (values.empty())
            return 0;
        std::sort(values.begin(), values.end());
        const std::size_t middle = values.size() / 2;
        return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    }

    std::map<std::string, std::vector<double>> timesNs;
};

void Register(const std::string& name, const std::function<void()>& body)
{
    benchmark::RegisterBenchmark(name.c_str(),
                                 [body](benchmark::State& state) {
                                     for (auto _ : state)
                                         body();
                                 })
        ->MinTime(kMinimumSeconds)
        ->Unit(benchmark::kNanosecond);
}

} // namespace

std::vector<Result> RunRows(const std::vector<Row>& rows, int* argc, char** argv)
{
    std::vector<Result> results;
    for (const Row& row : rows) {
        Result result{row.name};
        const std::string why = row.disagreement();
        result.agreed = why.empty();
        if (!result.agreed)
            std::fprintf(stderr, "%s: the two sides disagree: %s\n", row.name.c_str(), why.c_str());
        results.push_back(result);
    }
    // Round by round over every row, as kRounds says.
    for (int round = 0; round < kRounds; ++round) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (results[i].agreed) {
                Register(rows[i].name + kOursSuffix, rows[i].ours);
                Register(rows[i].name + kBaselineSuffix, rows[i].baseline);
            }
        }
    }

    benchmark::Initialize(argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    for (Result& result : results) {
        result.oursNs = reporter.MedianNs(result.name + kOursSuffix);
        result.baselineNs = reporter.MedianNs(result.name + kBaselineSuffix);
        result.ratio = reporter.MedianRatio(result.name + kOursSuffix, result.name + kBaselineSuffix);
    }
    return results;
}

bool WriteTable(const std::vector<Result>& results, const std::string& path)
{
    std::ofstream file(path);
    double logSum = 0;
    double worst = 0;
    int operatorRows = 0;
    for (const Result& result : results) {
        // Rows timed in one piece, not in rounds, have only their two times.
        const bool hasTimes = result.oursNs > 0 && result.baselineNs > 0;
        const double ratio = result.ratio > 0 ? result.ratio
                             : hasTimes       ? result.oursNs / result.baselineNs
                                              : 0;
        if (ratio <= 0)
            continue;
        std::printf("%s %.1f %.1f %.3f\n", result.name.c_str(), result.oursNs, result.baselineNs, ratio);
        file << result.name << '\t' << result.oursNs << '\t' << result.baselineNs << '\t' << ratio << '\n';
        if (result.name.starts_with("op/")) {
            logSum += std::log(ratio);
            worst = std::max(worst, ratio);
            ++operatorRows;
        }
    }
    if (operatorRows > 0)
        std::printf("# operators: geometric mean of the ratios %.3f, largest %.3f, over %d rows\n",
                    std::exp(logSum / operatorRows), worst, operatorRows);
    return static_cast<bool>(file);
}

} // namespace bench
