#include "Table.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>

namespace bench {

namespace {

constexpr char kOursSuffix[] = "/ours";
constexpr char kBaselineSuffix[] = "/baseline";
constexpr int kRepetitions = 5;
constexpr double kMinimumSeconds = 0.2;

/// Keeps the median of each benchmark's repetitions while the console shows them.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medianNs[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, double> medianNs;
};

void Register(const std::string& name, const std::function<void()>& body)
{
    benchmark::RegisterBenchmark(name.c_str(),
                                 [body](benchmark::State& state) {
                                     for (auto _ : state)
                                         body();
                                 })
        ->Repetitions(kRepetitions)
        ->ReportAggregatesOnly(true)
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
        if (why.empty()) {
            result.agreed = true;
            Register(row.name + kOursSuffix, row.ours);
            Register(row.name + kBaselineSuffix, row.baseline);
        } else {
            std::fprintf(stderr, "%s: the two sides disagree: %s\n", row.name.c_str(), why.c_str());
        }
        results.push_back(result);
    }

    benchmark::Initialize(argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    for (Result& result : results) {
        const auto ours = reporter.medianNs.find(result.name + kOursSuffix);
        const auto baseline = reporter.medianNs.find(result.name + kBaselineSuffix);
        if (ours != reporter.medianNs.end() && baseline != reporter.medianNs.end()) {
            result.oursNs = ours->second;
            result.baselineNs = baseline->second;
        }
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
        if (result.oursNs <= 0 || result.baselineNs <= 0)
            continue;
        const double ratio = result.oursNs / result.baselineNs;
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
