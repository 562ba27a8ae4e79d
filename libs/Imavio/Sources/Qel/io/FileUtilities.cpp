#include "io/FileUtilities.h"

#include "core/Exception.h"

#include <cstdlib>

namespace ZFileUtilities {

std::string ToMultibyte(const wchar_t* text)
{
    constexpr auto kNotConvertible = static_cast<std::size_t>(-1);
    const std::size_t length = text ? std::wcstombs(nullptr, text, 0) : 0;
    if (length == 0 || length == kNotConvertible)
        throw Zendrel::Imavio::Exception(Z_ERROR_FILE_OPEN);

    std::string converted(length, '\0');
    std::wcstombs(converted.data(), text, length);
    return converted;
}

std::wstring Widen(const unsigned short* text)
{
    std::wstring wide;
    while (text && *text)
        wide.push_back(*text++);
    return wide;
}

std::FILE* wfopen(const wchar_t* path, const wchar_t* mode)
{
    return std::fopen(ToMultibyte(path).c_str(), ToMultibyte(mode).c_str());
}

} // namespace ZFileUtilities
