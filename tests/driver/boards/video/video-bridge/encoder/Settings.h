#pragma once

#include "EncoderSettings.h"

/// MPEG-1, PAL, 352 x 288, 4:3, 25 frames a second, no rate control.
inline Talvo::VideoConfigRecord PalMpeg1()
{
    Talvo::VideoConfigRecord video{};
    video.standardBits = 0x10;
    video.sourceHeight = 576;
    video.codec = Talvo::kMpeg1;
    video.gopStructure = 2;
    video.gopLength = 15;
    video.searchRange = 32;
    video.aspect = Talvo::kAspect4To3;
    video.width = 352;
    video.height = 288;
    video.frameRate = 25025;
    return video;
}

inline void Interlace(Talvo::VideoConfigRecord& video, Talvo::InterlaceMode mode)
{
    video.scanMode = 1;
    video.interlaceMode = mode;
}
