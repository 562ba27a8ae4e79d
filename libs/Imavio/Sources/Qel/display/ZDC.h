#pragma once

// Xlib's own tags, so that its macros stay out of the files that include this one.
struct _XDisplay;
struct _XGC;

/// Where to draw. The caller fills it and owns everything that it refers to.
struct ZDC {
    _XDisplay* display;
    unsigned long drawable; ///< A window or a pixmap of the default screen's depth.
    int xOffset;            ///< The scroll position, in zoomed pixels.
    int yOffset;
    _XGC* gc;
};
