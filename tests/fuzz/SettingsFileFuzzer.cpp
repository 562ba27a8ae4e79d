// The studio's settings file, read at start and written back at the end. Whatever the file held, what
// the studio writes must read back to the same settings, in whatever order.
#include "Environment/Configuration.h"

#include "FuzzInput.h"
#include "ToolkitAssertions.h"

#include <wx/fileconf.h>
#include <wx/init.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Zendrel::TessacqStudio::Environment::Configuration;

std::string ReadAll(const std::string& path)
{
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), {}};
}

void WriteAll(const std::string& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

/// The settings that a saved file holds, without the order of groups and of the keys in a group, which
/// carries no meaning.
std::vector<std::vector<std::string>> SettingsOf(const std::string& saved)
{
    std::vector<std::vector<std::string>> groups(1);
    for (std::size_t start = 0; start < saved.size();) {
        const std::size_t end = std::min(saved.find('\n', start), saved.size());
        const std::string line = saved.substr(start, end - start);
        start = end + 1;
        if (line.starts_with('['))
            groups.emplace_back();
        groups.back().push_back(line);
    }
    for (auto& group : groups)
        std::sort(group.begin() + (&group == &groups.front() ? 0 : 1), group.end());
    std::sort(groups.begin() + 1, groups.end());
    return groups;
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
    // The store lies in the home folder, which a fuzz run must not touch.
    static const Fuzzing::PrivateHome home;
    static wxInitializer toolkit;
    [[maybe_unused]] static const bool assertionsAbort = (Fuzzing::AbortOnToolkitAssertions(), true);
    static const std::string path = wxFileConfig::GetLocalFileName("Tessacq Studio").utf8_string();

    WriteAll(path, std::string(reinterpret_cast<const char*>(data), size));
    const std::string first = LoadAndStore(path);
    const std::string second = LoadAndStore(path);
    std::remove(path.c_str());
    if (SettingsOf(first) != SettingsOf(second)) {
        std::fprintf(stderr, "settings changed on the way through the file:\n%s\n---\n%s\n", first.c_str(),
                     second.c_str());
        std::abort();
    }
    return 0;
}
