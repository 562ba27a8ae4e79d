// Convolutions with a square kernel of one size, with 15 fraction bits. They repeat the edge of the ROI,
// add the kernel's offset before they rectify, and may work in place.
//
// Errors: 1400 without pixel memory, 1403 for different sizes, 1703 for a kernel of another size, 1700 for
// one without coefficients, 32767 for no rectifier and 1702 for an unknown one.
#pragma once

#include "convolution/Kernel.h"
#include "core/ROI.h"

void ConvolKernel3x3(const ZROI<ZBW16>* source, ZROI<ZBW16>* destination, const ZKernel* kernel);
void ConvolKernel5x5(const ZROI<ZBW16>* source, ZROI<ZBW16>* destination, const ZKernel* kernel);
void ConvolKernel7x7(const ZROI<ZBW16>* source, ZROI<ZBW16>* destination, const ZKernel* kernel);

// These read only the upper half of the kernel's upper left quarter, and mirror it.

void ConvolKernelS3xS3(const ZROI<ZBW16>* source, ZROI<ZBW16>* destination, const ZKernel* kernel);
void ConvolKernelS5xS5(const ZROI<ZBW16>* source, ZROI<ZBW16>* destination, const ZKernel* kernel);
void ConvolKernelS7xS7(const ZROI<ZBW16>* source, ZROI<ZBW16>* destination, const ZKernel* kernel);
