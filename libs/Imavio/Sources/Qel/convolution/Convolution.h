// Convolution of a 16-bit gray ROI with a kernel. The destination is never null, but may be the source.
// Errors: 1403 for different sizes, 1400 without pixel memory, 1700 for a kernel without coefficients.
#pragma once

#include "convolution/Kernel.h"
#include "core/ROI.h"

/// The kernel chooses the arithmetic, and the results differ:
///  - 3 x 3 with the positive part: ConvolKernel;
///  - any other 3 x 3, 5 x 5 or 7 x 7 with a rectifier: the routines of FixedSizeConvolution.h;
///  - the rest: floating point, with the kernel's outside value beyond the edges, and the offset added
///    after rectifying.
void ImgConvolKernel(const ZROI<ZBW16>* source, ZROI<ZBW16>* destination, const ZKernel* kernel);

/// For a kernel of 3 x 3, 5 x 5 or 7 x 7 (1703) with a rectifier (1702) and all the symmetries of the
/// square. Answers the error code.
short ImgConvolSymmetricKernel(const ZROI<ZBW16>* source, ZROI<ZBW16>* destination, const ZKernel* kernel);

/// The positive part of a 3 x 3 convolution with 8 fraction bits and repeated edges. It ignores the offset
/// and the rectifier, and checks nothing.
void ConvolKernel(const ZROI<ZBW16>* source, ZROI<ZBW16>* destination, const ZKernel* kernel);
void ConvolKernel(ZROI<ZBW16>* image, const ZKernel* kernel);
