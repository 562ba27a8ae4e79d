// Small helpers for memory, texts and files. Unless noted, failures are thrown as Tools::Exception.
#pragma once

#include "core/Exception.h"

#include <string>
#include <string_view>

/// A zero-filled block, to be given back with FreeMemory.
void* AllocateMemory(unsigned int sizeBytes);
/// Accepts null.
void FreeMemory(void* block);

/// Orders two texts without regard to case: -1, 0 or 1. Bytes above 127 come before ASCII.
int cmp_nocase(const std::string& a, const std::string& b);

/// Replaces every occurrence of `from` in `text`.
void ReplaceChars(std::string& text, const std::string& from, const std::string& to);

namespace Zendrel::TessacqStudio::Tools {

/// The folder of temporary files with its trailing separator, or "" when none can be written to.
std::string RetrieveTempDirectory();

/// The text of an error box: `text`, an empty line, and the exception's message.
std::string FormatExceptionMessage(const std::string& text, const Zendrel::Exception& exception);

/// Leaves the file readable by all and writable by none.
void SetFileReadOnly(const std::string& path);
/// True when nobody has the right to write.
bool IsFileReadOnly(const std::string& path);
/// Deletes a file whatever its permissions. Of a symbolic link, only the link goes.
void RemoveReadOnlyFile(const std::string& path);

/// Makes `content` the file's content in one step, keeping its permissions and any link that leads to
/// it. Does not throw: on failure it answers false, and the old file is left whole.
bool ReplaceFileContent(const std::string& path, std::string_view content);

} // namespace Zendrel::TessacqStudio::Tools
