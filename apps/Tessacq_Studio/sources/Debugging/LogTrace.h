#pragma once

namespace Zendrel::TessacqStudio::Debugging {

/// Marks a point worth tracing. The studio keeps no trace, so the call has no effect.
[[gnu::format(printf, 3, 4)]] inline void LogTrace(const char* /*category*/, int /*level*/,
                                                   const char* /*format*/, ...)
{
}

} // namespace Zendrel::TessacqStudio::Debugging
