// Resampling through an affine map from source to destination coordinates.
//
// Pixel (i, j) has its centre at (i + 0.5, j + 0.5). The two ROIs may differ in size; destination pixels
// that fall outside the source become 0. Angles are in the library's angle unit. Errors: 1400 without
// pixel memory, 1411 for a map that cannot be inverted, 1007 for an unknown interpolation. The forms that
// answer a value answer the error code.
#pragma once

#include "core/ROI.h"

enum IMG_INTERPOLATION : int {
    IMG_INTERPOLATION_NEAREST = 0,
    IMG_INTERPOLATION_4_BITS = 4, ///< Bilinear, with weights of that many bits.
    IMG_INTERPOLATION_8_BITS = 8,
};

/// x' = a x + b y + c, y' = d x + e y + f.
void ImgLinearTransform(const ZROI<ZBW8>* source, float a, float b, float c, float d, float e, float f,
                        ZROI<ZBW8>* destination, int interpolation = 0);
void ImgLinearTransform(const ZROI<ZC24>* source, float a, float b, float c, float d, float e, float f,
                        ZROI<ZC24>* destination, int interpolation = 0);

/// Scales and turns about the source pivot, which lands on the destination pivot.
short ImgScaleRotate(const ZROI<ZBW8>* source, float sourceX, float sourceY, float destinationX,
                     float destinationY, float scaleX, float scaleY, float angle, ZROI<ZBW8>* destination,
                     int interpolation = 0);
void ImgScaleRotate(const ZROI<ZC24>* source, float sourceX, float sourceY, float destinationX,
                    float destinationY, float scaleX, float scaleY, float angle, ZROI<ZC24>* destination,
                    int interpolation = 0);
/// In place.
short ImgScaleRotate(ZROI<ZBW8>* image, float sourceX, float sourceY, float destinationX, float destinationY,
                     float scaleX, float scaleY, float angle, int interpolation = 0);
