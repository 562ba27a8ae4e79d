// The fixed filters of 16-bit gray images, none larger than 3 x 3.
//
// Without a destination, or with the source as destination, they work in place. Errors: 1400 without
// pixel memory, 1403 for different sizes, 1303 without working memory. Results are cut to 0 to 65535.
#pragma once

#include "core/ROI.h"

// These repeat the edge of the ROI.

/// 14/128 of the sum of nine pixels, so slightly less than their mean.
void ImgConvolUniform3x3(ZROI<ZBW16>* source, ZROI<ZBW16>* destination = nullptr);
void ImgConvolLowpass1(ZROI<ZBW16>* source, ZROI<ZBW16>* destination = nullptr);
/// 1 2 1 in both directions.
void ImgConvolGaussian3x3(ZROI<ZBW16>* source, ZROI<ZBW16>* destination = nullptr);
void ImgConvolLowpass3(ZROI<ZBW16>* source, ZROI<ZBW16>* destination = nullptr);
/// 85/256 of the sum of three pixels.
void ImgConvolUniformX(ZROI<ZBW16>* source, ZROI<ZBW16>* destination = nullptr);
void ImgConvolUniformY(ZROI<ZBW16>* source, ZROI<ZBW16>* destination = nullptr);
/// 1 2 1.
void ImgConvolGaussianX(ZROI<ZBW16>* source, ZROI<ZBW16>* destination = nullptr);
void ImgConvolGaussianY(ZROI<ZBW16>* source, ZROI<ZBW16>* destination = nullptr);
/// The magnitude of 1 -2 1.
void ImgConvolLaplacianX(ZROI<ZBW16>* source, ZROI<ZBW16>* destination = nullptr);
void ImgConvolLaplacianY(ZROI<ZBW16>* source, ZROI<ZBW16>* destination = nullptr);
/// The magnitude of -1 0 1, and the sum of both directions.
void ImgConvolGradientX(ZROI<ZBW16>* source, ZROI<ZBW16>* destination = nullptr);
void ImgConvolGradientY(ZROI<ZBW16>* source, ZROI<ZBW16>* destination = nullptr);
void ImgConvolGradient(ZROI<ZBW16>* source, ZROI<ZBW16>* destination = nullptr);
void ImgConvolPrewittX(ZROI<ZBW16>* source, ZROI<ZBW16>* destination = nullptr);
/// Both diagonal differences, towards the lower right. Of a larger source it takes the upper left part.
void ImgConvolRoberts(ZROI<ZBW16>* source, ZROI<ZBW16>* destination = nullptr);

// These repeat the edge only in place. Into another ROI they take the pixels beyond it as 0, and the
// magnitude of the results along it.

/// The mean of the eight neighbours.
void ImgConvolLowpass2(ZROI<ZBW16>* source, ZROI<ZBW16>* destination = nullptr);
/// Sharpening with four neighbours, as a magnitude, and with eight, as the positive part.
void ImgConvolHighpass1(ZROI<ZBW16>* source, ZROI<ZBW16>* destination = nullptr);
void ImgConvolHighpass2(ZROI<ZBW16>* source, ZROI<ZBW16>* destination = nullptr);
/// Magnitudes; without an X or Y, those of both directions added up.
void ImgConvolLaplacian4(ZROI<ZBW16>* source, ZROI<ZBW16>* destination = nullptr);
void ImgConvolLaplacian8(ZROI<ZBW16>* source, ZROI<ZBW16>* destination = nullptr);
void ImgConvolPrewittY(ZROI<ZBW16>* source, ZROI<ZBW16>* destination = nullptr);
void ImgConvolPrewitt(ZROI<ZBW16>* source, ZROI<ZBW16>* destination = nullptr);
void ImgConvolSobelX(ZROI<ZBW16>* source, ZROI<ZBW16>* destination = nullptr);
void ImgConvolSobelY(ZROI<ZBW16>* source, ZROI<ZBW16>* destination = nullptr);
void ImgConvolSobel(ZROI<ZBW16>* source, ZROI<ZBW16>* destination = nullptr);
