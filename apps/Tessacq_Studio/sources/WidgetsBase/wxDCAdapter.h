#pragma once

#include "display/ZDC.h"

#include <wx/dc.h>
#include <wx/scrolwin.h>

#include <memory>
#include <string>

namespace Zendrel::TessacqStudio::WidgetsBase {

/// The image library draws through Xlib, so the toolkit must not pick another kind of display. Call
/// this before the toolkit starts.
void UseX11Backend();

/// Lets the toolkit and the image library paint the same window, each on top of what the other drew.
/// Make one on the stack for each paint.
///
/// Xlib drawing straight into the window would tear, so the ZDC is an off-screen copy of the client
/// area. GetZDC and GetDC move the picture from one to the other: ask again for each use, keep neither.
class wxDCAdapter {
public:
    /// Both are borrowed. `dc` may be null, and then nothing reaches the window.
    wxDCAdapter(wxDC* dc, wxScrolledWindow* window);
    ~wxDCAdapter();
    wxDCAdapter(const wxDCAdapter&) = delete;
    wxDCAdapter& operator=(const wxDCAdapter&) = delete;

    /// Its offsets are the window's view start.
    ZDC* GetZDC();
    wxDC* GetDC();

    /// Sets the pen of the wxDC, and its colour for the ZDC.
    void SetPen(const wxPen& pen);
    /// Gives the ZDC the colour of the wxDC's pen; black when there is no valid one.
    void UpdatePen();

    void SetFont(const wxFont& font);
    void SetTextForeground(const wxColour& colour);
    /// (x, y) is the text's top left corner, in the logical coordinates of the wxDC.
    void DrawText(const std::string& text, unsigned int x, unsigned int y);
    void GetTextExtent(const std::string& text, unsigned int& width, unsigned int& height) const;

private:
    class OffScreen;

    wxDC* const dc_;
    const std::unique_ptr<OffScreen> offScreen_;
    ZDC zdc_;
    bool offScreenIsNewer_ = false;
};

} // namespace Zendrel::TessacqStudio::WidgetsBase
