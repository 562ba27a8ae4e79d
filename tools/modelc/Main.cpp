// tessacq-modelc: compiles the source of a parameter model into a .qpx file.
#include "modelc/Compiler.h"
#include "modelc/MakeRule.h"
#include "modelc/OutputFiles.h"
#include "protocol/EscapedText.h"

#include <getopt.h>

#include <iostream>

namespace {

constexpr int kUsageError = 2;
constexpr int kHelp = 'h';

constexpr char kUsage[] = "Usage: tessacq-modelc [-I FOLDER]... [-d DEPFILE] SOURCE OUTPUT.qpx\n";
constexpr char kHelpText[] =
    "Compiles the source of a parameter model into the file that the driver reads.\n"
    "\n"
    "  -I FOLDER   look for included files in FOLDER too\n"
    "  -d DEPFILE  write a make rule that names every source read\n"
    "  --help      print this and exit\n";

int Usage()
{
    std::cerr << kUsage;
    return kUsageError;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::filesystem::path> includeFolders;
    std::string dependencyFile;
    const option longOptions[] = {{"help", no_argument, nullptr, kHelp}, {}};
    for (int option; (option = getopt_long(argc, argv, "I:d:", longOptions, nullptr)) != -1;) {
        if (option == 'I') {
            includeFolders.emplace_back(optarg);
        } else if (option == 'd') {
            dependencyFile = optarg;
        } else if (option == kHelp) {
            std::cout << kUsage << kHelpText;
            return 0;
        } else {
            return Usage();
        }
    }
    if (argc - optind != 2)
        return Usage();

    try {
        const auto model = ModelCompiler::Compile(argv[optind], includeFolders);
        const std::string output = argv[optind + 1];
        std::vector<ModelCompiler::OutputFile> outputs = {{output, model.bytes}};
        if (!dependencyFile.empty())
            outputs.push_back(
                {dependencyFile, ModelCompiler::MakeRule(dependencyFile, output, model.sources)});
        ModelCompiler::WriteWholeOrNone(outputs, model.sources);
    } catch (const std::exception& error) {
        std::cerr << Protocol::Printable(error.what()) << '\n';
        return 1;
    }
    return 0;
}
