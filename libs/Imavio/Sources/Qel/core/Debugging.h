// Readable descriptions of the library's objects, and checks for use in assertions.
#pragma once

#include "core/ROI.h"

class ZDimensionalValue;

const char* StrmDbgGetStringFrom_Z_COLOR_SYSTEM(const Z_COLOR_SYSTEM& system);
const char* StrmDbgGetStringFrom_BOOL(const int& flag);

/// Writes the components as characters, not as numbers.
std::ostream& operator<<(std::ostream& stream, const ZC24& pixel);
std::ostream& operator<<(std::ostream& stream, const ZColor& color);
std::ostream& operator<<(std::ostream& stream, const ZRun& run);
std::ostream& operator<<(std::ostream& stream, const ZDimensionalValue& value);
/// A banner, then DumpToStream.
std::ostream& operator<<(std::ostream& stream, const ZGenericROI& roi);

namespace Zendrel::Imavio::Debugging {

int IsPointerInROI(const ZBW8* pixel, const ZROI<ZBW8>* roi);
int IsPointerInROI(const ZBW16* pixel, const ZROI<ZBW16>* roi);

} // namespace Zendrel::Imavio::Debugging
