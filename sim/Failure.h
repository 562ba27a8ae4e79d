#pragma once

namespace Sim {

/// Reports something that real hardware or a real kernel would not forgive, such as an unknown
/// register or stray DMA. The current machine records it; a test that ends with one fails.
void Fail(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace Sim
