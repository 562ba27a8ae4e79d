#pragma once

#include "core/Image.h"

// ZSaveImage writes an image or a ROI as the IMAGE_FILE_TYPES value `type`, and never alters the source.
// The value 12 takes the format from the extension: ".bmp", ".tif" or ".jpg", in either case. The answer is
// the thread's error code. A refused type or an empty source leaves an existing file as it was; a failure
// while writing leaves what was written.

short ZSaveImage(const ZROI<ZBW1>* source, const char* path, short type);
short ZSaveImage(const ZROI<ZBW8>* source, const char* path, short type);
short ZSaveImage(const ZROI<ZBW16>* source, const char* path, short type);
short ZSaveImage(const ZROI<ZBW32>* source, const char* path, short type);
short ZSaveImage(const ZROI<ZC15>* source, const char* path, short type);
short ZSaveImage(const ZROI<ZC16>* source, const char* path, short type);
short ZSaveImage(const ZROI<ZC24>* source, const char* path, short type);
short ZSaveImage(const ZROI<ZC24A>* source, const char* path, short type);

// Saving under a 16-bit path is not available: these check the type, then fail with 1037.
short ZSaveImage(const ZROI<ZBW1>* source, const unsigned short* path, short type);
short ZSaveImage(const ZROI<ZBW8>* source, const unsigned short* path, short type);
short ZSaveImage(const ZROI<ZBW16>* source, const unsigned short* path, short type);
short ZSaveImage(const ZROI<ZBW32>* source, const unsigned short* path, short type);
short ZSaveImage(const ZROI<ZC15>* source, const unsigned short* path, short type);
short ZSaveImage(const ZROI<ZC16>* source, const unsigned short* path, short type);
short ZSaveImage(const ZROI<ZC24>* source, const unsigned short* path, short type);
short ZSaveImage(const ZROI<ZC24A>* source, const unsigned short* path, short type);

// Settings of the calling thread.

/// The gray level from which a pixel is white in a bilevel TIFF; only the low byte counts. Default 128.
void ZSetTiffThreshold(unsigned int threshold);
/// The size that a TIFF strip keeps within, unless one row is larger; 0 for a single strip. Default 8192.
void ZSetTiffStripSize(unsigned int bytes);
/// 1 to 100; other values count as the nearer end. Default 50.
void ZSetJpegQuality(unsigned int quality);
