// The machine's configuration file. The first line of the input is the key to look up; the rest is the file.
#include "api/ConfigurationFile.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string_view key = text.substr(0, text.find('\n'));
    text.remove_prefix(std::min(text.size(), key.size() + 1));
    const auto value = Driver::FindConfigurationValue(text, key);
    // A value is a piece of the file, never more.
    if (value && value->size() > text.size())
        std::abort();
    return 0;
}
