#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace ZFileUtilities {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
/// Owns an open file. To learn whether written data reached it, close `release()` yourself.
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

/// `text` in the locale's multibyte encoding. Throws error 1102 when it is empty or cannot be converted.
std::string ToMultibyte(const wchar_t* text);

/// A terminated text of 16-bit characters as wide characters.
std::wstring Widen(const unsigned short* text);

/// fopen for wide texts: null when the file cannot be opened. Throws like ToMultibyte.
std::FILE* wfopen(const wchar_t* path, const wchar_t* mode);

} // namespace ZFileUtilities
