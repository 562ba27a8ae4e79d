// Times our operators and image files against OpenCV's on the same pixels, after checking that they agree,
// and the C API and the road of a frame against plain baselines.
//
// Usage: tessacq-bench [TABLE] [--benchmark_...]. TABLE defaults to bench.tsv in the working folder. The
// rows of the C API need a board, and those of acquisition four V3 boards: run it under
// tessacq-sim --boards ebon,prell,prell,prell,prell. The drawing row uses the X server that $DISPLAY
// names, or starts an Xvfb of its own.

#include "AcquireRows.h"
#include "ApiRows.h"
#include "DisplayRows.h"
#include "FileRows.h"
#include "OperatorRows.h"
#include "Table.h"

#include <opencv2/core/utility.hpp>

#include <cstdio>
#include <regex>
#include <string>

constexpr char kFilterFlag[] = "--benchmark_filter=";

int main(int argc, char** argv)
{
    // Both sides run on one thread.
    cv::setNumThreads(1);

    std::string tablePath = "bench.tsv";
    if (argc > 1 && argv[1][0] != '-') {
        tablePath = argv[1];
        argv[1] = argv[0];
        --argc;
        ++argv;
    }

    std::vector<bench::Row> rows;
    for (const int width : {2048, 640})
        bench::AddOperatorRows(width, width == 2048 ? 2048 : 480, rows);
    bench::AddFileRows(1920, 1080, rows);
    bench::AddApiRows(rows);
    bench::AddDisplayRows(1920, 1080, rows);

    // Google Benchmark takes its flags out of the arguments; the acquisition rows, timed apart, heed the
    // filter too.
    std::string filter;
    for (int index = 1; index < argc; ++index)
        if (std::string_view argument = argv[index]; argument.starts_with(kFilterFlag))
            filter = argument.substr(std::size(kFilterFlag) - 1);

    std::vector<bench::Result> results = bench::RunRows(rows, &argc, argv);
    const std::regex selects(filter.empty() ? "." : filter);
    if (std::regex_search("acquire/latency", selects) || std::regex_search("acquire/channels", selects))
        bench::AddAcquireResults(results);
    bench::RemoveFileRowFolder();
    bench::CloseApi();
    bench::CloseDisplay();
    if (!bench::WriteTable(results, tablePath)) {
        std::fprintf(stderr, "cannot write %s\n", tablePath.c_str());
        return 1;
    }
    for (const bench::Result& result : results)
        if (!result.agreed)
            return 1;
    return 0;
}
