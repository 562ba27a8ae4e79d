#pragma once

namespace Zendrel::Imavio::Files {

struct LoadFileContext;
struct SaveFileContext;

// Both throw Imavio::Exception.

/// Reads a gray or colour file; 1215 when the codec rejects it. Data that ends early is no error.
void ReadJfifFile(short& fileType, LoadFileContext& context);
/// Writes a baseline file at the calling thread's quality; 1216.
void WriteJfifFile(SaveFileContext& context);

} // namespace Zendrel::Imavio::Files
