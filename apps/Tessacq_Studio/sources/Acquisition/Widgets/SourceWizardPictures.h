#pragma once

#include <wx/bitmap.h>

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

/// The picture beside the first page of the source wizard: a camera, its cable and a board.
wxBitmap DrawSourceWizardLeft();
/// The banner above it.
wxBitmap DrawSourceWizardTop();

constexpr int kSourceWizardLeftWidth = 158;
constexpr int kSourceWizardLeftHeight = 387;
constexpr int kSourceWizardTopWidth = 398;
constexpr int kSourceWizardTopHeight = 107;

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
