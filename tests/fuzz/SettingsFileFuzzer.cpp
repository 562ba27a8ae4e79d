// The studio's settings file, read at start and written back at the end. Whatever the file held, what
// the studio writes must read back to the same settings.
#include "Environment/Configuration.h"

#include "ToolkitAssertions.h"

#include <wx/fileconf.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using Zendrel::TessacqStudio::Environment::Configuration;

std::string HomeFolder()
{
    // The store lies in the home folder, which a fuzz run must not touch.
    char pattern[] = "/tmp/settings-home-XXXXXX";
    if (!mkdtemp(pattern))
        std::abort();
    setenv("HOME", pattern, 1);
    return pattern;
}

std::string ReadAll(const std::string& path)
{
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), {}};
}

void WriteAll(const std::string& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

/// Loads the user's store from its file and saves it back; answers what was saved.
std::string LoadAndStore(const std::string& path)
{
    Configuration::GetConfiguration(Configuration::User);
    Configuration::DeleteInstances();
    return ReadAll(path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string home = HomeFolder();
    static wxInitializer toolkit;
    [[maybe_unused]] static const bool assertionsAbort = (Fuzzing::AbortOnToolkitAssertions(), true);
    static const std::string path = wxFileConfig::GetLocalFileName("Tessacq Studio").utf8_string();

    WriteAll(path, std::string(reinterpret_cast<const char*>(data), size));
    const std::string first = LoadAndStore(path);
    const std::string second = LoadAndStore(path);
    std::remove(path.c_str());
    if (first != second) {
        std::fprintf(stderr, "settings changed on the way through the file:\n%s\n---\n%s\n", first.c_str(),
                     second.c_str());
        std::abort();
    }
    return 0;
}
