// What the studio's panels and dialogs have in common.
#pragma once

#include <wx/bitmap.h>
#include <wx/icon.h>
#include <wx/window.h>

namespace Zendrel::TessacqStudio::WidgetsBase {

/// The title of the studio's message boxes.
constexpr char kStudioCaption[] = "Tessacq Studio";

/// The usual gap around a control, in pixels.
constexpr int kBorder = 5;

/// A base for a window that has no pictures of its own.
struct WindowResources {
    static bool ShowToolTips() { return true; }
    static wxBitmap GetBitmapResource(const wxString& /*name*/) { return wxNullBitmap; }
    static wxIcon GetIconResource(const wxString& /*name*/) { return wxNullIcon; }
};

/// A base for a window whose pictures are icons of the collection.
struct IconResources : WindowResources {
    static wxBitmap GetBitmapResource(const wxString& name);
};

/// Keeps the command events of a window's children from reaching its parent. Call it before Create.
void BlockEvents(wxWindow& window);

/// Sizes a window to what its sizer needs, makes that its minimum, and centres it.
void FitAndCentre(wxWindow& window);

/// Makes what the sizer of `window` needs now its minimum, and grows the window to that where it is smaller.
/// It never shrinks the window under the user. The window must have a sizer.
void GrowToFit(wxWindow& window);

/// Gives a control `size`, or more where the theme needs more. -1 leaves a side to the theme.
void SetSizeAtLeast(wxWindow& control, const wxSize& size);

/// The width in which a one-line text field shows the whole of `text`, with the padding and border that
/// its theme puts around it. Known before the field is first shown.
int TextFieldWidth(const wxWindow& field, const wxString& text);

/// Call before the first Show of a frame with a menu or tool bar. Under a window manager the toolkit would
/// lay the frame out meanwhile in a placeholder far narrower than its bars, which GTK reports as a
/// critical error; given the frame's own size, it keeps that. No effect once shown. Not for a window
/// that grows soon after it appears, which the toolkit would then lay out again at the old size.
void AllocateBeforeFirstShow(wxWindow& topLevel);

/// Cuts off the fraction. A value beyond the range of int gives the nearer end, and a NaN gives 0.
int TruncateToInt(double value);

} // namespace Zendrel::TessacqStudio::WidgetsBase
