#pragma once

#include "core/Image.h"

// ZLoadImage reads a TIFF, BMP or JPEG file, which it recognises by its first bytes, never by its name. An
// image is resized to the file; a ROI must have the file's size already (1403). `fileType` receives the
// file's IMAGE_FILE_TYPES value once that is known. The answer is the thread's error code.
//
// Pixels are not converted, so the file must suit the target's type; the exceptions are a bilevel TIFF into
// ZBW8 and a 32-bit BMP into ZC24. After a failure the target may be resized and partly filled.

short ZLoadImage(ZImage<ZBW1>* target, const char* path, short& fileType);
short ZLoadImage(ZROI<ZBW8>* target, const char* path, short& fileType);
short ZLoadImage(ZROI<ZBW16>* target, const char* path, short& fileType);
short ZLoadImage(ZROI<ZBW32>* target, const char* path, short& fileType);
short ZLoadImage(ZROI<ZC15>* target, const char* path, short& fileType);
short ZLoadImage(ZROI<ZC16>* target, const char* path, short& fileType);
short ZLoadImage(ZROI<ZC24>* target, const char* path, short& fileType);
short ZLoadImage(ZROI<ZC24A>* target, const char* path, short& fileType);

// A 16-bit path that has no multibyte form throws Imavio::Exception with 1102.
short ZLoadImage(ZImage<ZBW1>* target, const unsigned short* path, short& fileType);
short ZLoadImage(ZROI<ZBW8>* target, const unsigned short* path, short& fileType);
short ZLoadImage(ZROI<ZBW16>* target, const unsigned short* path, short& fileType);
short ZLoadImage(ZROI<ZBW32>* target, const unsigned short* path, short& fileType);
short ZLoadImage(ZROI<ZC15>* target, const unsigned short* path, short& fileType);
short ZLoadImage(ZROI<ZC16>* target, const unsigned short* path, short& fileType);
short ZLoadImage(ZROI<ZC24>* target, const unsigned short* path, short& fileType);
short ZLoadImage(ZROI<ZC24A>* target, const unsigned short* path, short& fileType);
