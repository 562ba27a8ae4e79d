// The user's settings file of saved sources, read at every start and written back at the end. Whatever
// it holds, the studio never writes less than it read: a file that it cannot read is kept beside the one
// that replaces it, and a file that it wrote reads back with the same entries and saves the same again.
#include "Acquisition/SourceNode.h"
#include "Environment/Configuration.h"
#include "Environment/UserSettingsFile.h"
#include "Tools/ElementNode.h"
#include "Tools/Text.h"

#include "FuzzInput.h"
#include "ToolkitAssertions.h"

#include <wx/init.h>
#include <xercesc/util/PlatformUtils.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Zendrel::TessacqStudio::Environment::Configuration;
using Zendrel::TessacqStudio::Environment::UserSettingsFile;

std::string ReadAll(const fs::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), {}};
}

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

/// What the studio shows of the entries, as the list of recently used sources and the window factory
/// read them.
std::vector<std::string> Entries(UserSettingsFile& settings)
{
    std::vector<std::string> entries;
    for (int entry = 0; settings.RetrieveSourceNode(entry, UserSettingsFile::kWholeEntry); ++entry) {
        wxString name;
        bool isGroup = false;
        bool available = false;
        bool opened = false;
        const bool listed = settings.GetSourceInfo(entry, name, isGroup, available, opened);
        std::string shown = (listed ? "+" : "-") + Zendrel::TessacqStudio::Tools::FromWx(name) +
                            (isGroup ? " group" : "") + (opened ? " opened" : "");
        for (int member = 0; const auto node = settings.CreateSourceNode(entry, member); ++member) {
            std::string value;
            Zendrel::TessacqStudio::Tools::ElementNode::GetAttributeValue(node->GetSourceElement(), "name",
                                                                          value);
            shown += "\n  " + value;
        }
        entries.push_back(shown);
    }
    return entries;
}

/// One start and end of the studio: loads the file, reads its entries and saves it.
std::vector<std::string> StartAndEnd(UserSettingsFile& settings)
{
    settings.LoadUserSettings();
    std::vector<std::string> entries = Entries(settings);
    if (!settings.Save(true))
        Fail("the settings could not be saved");
    settings.Close();
    return entries;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const Fuzzing::PrivateHome home;
    static wxInitializer toolkit;
    [[maybe_unused]] static const bool assertionsAbort = (Fuzzing::AbortOnToolkitAssertions(), true);
    [[maybe_unused]] static const bool xml = (xercesc::XMLPlatformUtils::Initialize(), true);
    static const fs::path path = home.Path() / "TessacqStudio.settings";
    static const fs::path copy = home.Path() / "TessacqStudio.settings.bak";

    const std::string input(reinterpret_cast<const char*>(data), size);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << input;
    fs::remove(copy);
    Configuration::SetValue("", "UserSettingsFile", path.string(), Configuration::User);
    UserSettingsFile& settings = *UserSettingsFile::GetInstance();

    const std::vector<std::string> first = StartAndEnd(settings);
    if (fs::exists(copy) && ReadAll(copy) != input)
        Fail("the copy of the unreadable file differs from it");
    const std::string saved = ReadAll(path);

    fs::remove(copy);
    const std::vector<std::string> second = StartAndEnd(settings);
    if (fs::exists(copy)) {
        std::fwrite(saved.data(), 1, saved.size(), stderr);
        Fail("\nthe studio could not read the file that it wrote");
    }
    if (second != first)
        Fail("the entries changed on the way through the file");
    if (ReadAll(path) != saved) {
        std::fprintf(stderr, "%s\n---\n%s\n", saved.c_str(), ReadAll(path).c_str());
        Fail("the file changed when it was saved again");
    }
    Configuration::DeleteInstances();
    return 0;
}
