// Bilevel images. The library converts those whose first pixel starts a byte, and does nothing else
// with them.
#pragma once

#include "core/ROI.h"
#include "operators/ArithLogicOperations.h"

// Any gray but 0 packs to a set bit, and a set bit unpacks to `on`. Errors: 1400 without pixel memory,
// 1403 for different sizes, 1037 for a bilevel ROI that starts inside a byte.

void ImgConvert(const ZROI<ZBW8>* source, ZROI<ZBW1>* destination);
void ImgConvert(const ZROI<ZBW16>* source, ZROI<ZBW1>* destination);
void ImgConvert(const ZROI<ZBW32>* source, ZROI<ZBW1>* destination);
void ImgConvert(const ZROI<ZBW1>* source, ZROI<ZBW8>* destination, unsigned char on);
void ImgConvert(const ZROI<ZBW1>* source, ZROI<ZBW16>* destination, unsigned short on);
void ImgConvert(const ZROI<ZBW1>* source, ZROI<ZBW32>* destination, unsigned int on);

// The same, but a failure is thrown as a Zendrel::Imavio::Exception and is not traced.

void ImgConvertAligned(const ZROI<ZBW8>* source, ZROI<ZBW1>* destination);
void ImgConvertAligned(const ZROI<ZBW16>* source, ZROI<ZBW1>* destination);
void ImgConvertAligned(const ZROI<ZBW32>* source, ZROI<ZBW1>* destination);
void ImgConvertAligned(const ZROI<ZBW1>* source, ZROI<ZBW8>* destination, unsigned char on);
void ImgConvertAligned(const ZROI<ZBW1>* source, ZROI<ZBW16>* destination, unsigned short on);
void ImgConvertAligned(const ZROI<ZBW1>* source, ZROI<ZBW32>* destination, unsigned int on);

// Not available: each throws error 1037, and leaves the thread's error code alone.

void ImgBW1Alignment(const ZROI<ZBW1>* source, ZROI<ZBW1>* destination);
void ImgBW1UnAlignment(const ZROI<ZBW1>* source, ZROI<ZBW1>* destination);
void ImgOper(ARITH_LOGIC_OPERATIONS operation, const ZROI<ZBW1>* a, const ZROI<ZBW1>* b,
             ZROI<ZBW1>* destination);
void DuplicationCodeOfImgArithmeticCoreCopyForBW1(const ZROI<ZBW1>* source, ZROI<ZBW1>* destination);
void DuplicationCodeOfImgCopyForBW1(const ZROI<ZBW1>* source, ZROI<ZBW1>* destination);
void DuplicationCodeOfImgCopyAlignedForBW1(const ZROI<ZBW1>* source, ZROI<ZBW1>* destination);
void DuplicationCodeOfImgBW1AlignmentForBW1(const ZROI<ZBW1>* source, ZROI<ZBW1>* destination);
void DuplicationCodeOfImgBW1UnAlignmentForBW1(const ZROI<ZBW1>* source, ZROI<ZBW1>* destination);
