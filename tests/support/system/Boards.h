#pragma once

#include "sim/boards/TestCard.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Testing {

/// A board to acquire from, with the camera on one of its connectors and what its frames must show.
struct BoardUnderTest {
    const char* name;
    const char* connector;
    const char* camFile;
    uint32_t cardConnector; ///< what the test card of that connector calls it
    const char* colorFormat;
    Sim::PixelFormat pixels;
};

// clang-format off
/// One board of every family that the library drives.
inline constexpr BoardUnderTest kEveryFamily[] = {
    // Pellian boards on the Bt878
    {"oldane", "VID3", "PAL.cam", 2, "RGB24", Sim::PixelFormat::Bgr24},
    {"quelt2", "VID4", "PAL.cam", 3, "RGB24", Sim::PixelFormat::Bgr24},
    {"quelt3i", "VID10", "NTSC.cam", 9, "Y8", Sim::PixelFormat::Y8},
    {"ombrel", "VID10", "PAL.cam", 9, "RGB32", Sim::PixelFormat::Bgr32},
    {"kibbet4", "VID2", "NTSC.cam", 1, "RGB16", Sim::PixelFormat::Rgb16},
    {"jask", "VID8", "PAL.cam", 7, "YUV422PL", Sim::PixelFormat::PlanarYuv},

    // Pellian video-bridge boards
    {"wardel", "VID7", "PAL.cam", 6, "RGB24", Sim::PixelFormat::Bgr24},
    {"talvo", "VID3", "NTSC.cam", 2, "Y8", Sim::PixelFormat::Y8},

    // Vantor V3 boards
    {"prell", "X", "FreeRun640.cam", 0, "Y8", Sim::PixelFormat::Y8},
    {"corrin", "X", "FreeRun640.cam", 0, "Y8", Sim::PixelFormat::Y8},
    {"orvane", "A", "FreeRun640.cam", 0, "Y8", Sim::PixelFormat::Y8},

    // Vantor Zanthe boards
    {"ebon", "X", "FreeRun640.cam", 0, "Y8", Sim::PixelFormat::Y8},
    {"wenn", "X", "FreeRun640.cam", 0, "Y8", Sim::PixelFormat::Y8},
};
// clang-format on

/// A board's name as the name of its tests. A test name takes letters, digits and underscores only, and
/// GoogleTest stops the whole program at any other, but a board's name may have a hyphen ("tarn-cp").
inline std::string TestNameOf(std::string_view boardName)
{
    std::string name(boardName);
    for (char& c : name) {
        const bool isKept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        c = isKept ? c : '_';
    }
    return name;
}

} // namespace Testing
