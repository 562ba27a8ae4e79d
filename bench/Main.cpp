// Times our operators and image files against OpenCV's on the same pixels, after checking that they agree.
//
// Usage: tessacq-bench [TABLE] [--benchmark_...]. TABLE defaults to bench.tsv in the working folder. The
// rows of the C API need a board: run it under tessacq-sim --boards ebon. The drawing row uses the X
// server that $DISPLAY names, or starts an Xvfb of its own.

#include "ApiRows.h"
#include "DisplayRows.h"
#include "FileRows.h"
#include "OperatorRows.h"
#include "Table.h"

#include <opencv2/core/utility.hpp>

#include <cstdio>
#include <string>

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

    const std::vector<bench::Result> results = bench::RunRows(rows, &argc, argv);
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
