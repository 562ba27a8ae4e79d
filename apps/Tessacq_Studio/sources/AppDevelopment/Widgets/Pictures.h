// The studio's own pictures, drawn when they are first needed.
#pragma once

#include <wx/bitmap.h>

namespace Zendrel::TessacqStudio::AppDevelopment::Widgets {

/// 512 x 384, tiled over the main frame.
wxBitmap DrawLogoPicture();
/// 512 x 384, tiled behind a zone that has no image.
wxBitmap DrawBackgroundPicture();
/// 220 x 266, beside the texts of the about box.
wxBitmap DrawAboutPicture();

} // namespace Zendrel::TessacqStudio::AppDevelopment::Widgets
