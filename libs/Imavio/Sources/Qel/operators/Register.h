// Affine transforms that bring one, two or three source points onto their destination points. Coordinates,
// interpolation and errors are those of AffineTransform.h.
#pragma once

#include "core/ROI.h"

/// A translation.
short ImgRegister(const ZROI<ZBW8>* source, ZROI<ZBW8>* destination, float sourceX0, float sourceY0,
                  float destinationX0, float destinationY0, int interpolation = 0);
void ImgRegister(const ZROI<ZC24>* source, ZROI<ZC24>* destination, float sourceX0, float sourceY0,
                 float destinationX0, float destinationY0, int interpolation = 0);

/// Also turns, and with `scaling` scales; source points that coincide then give error 1051.
short ImgRegister(const ZROI<ZBW8>* source, ZROI<ZBW8>* destination, float sourceX0, float sourceY0,
                  float sourceX1, float sourceY1, float destinationX0, float destinationY0,
                  float destinationX1, float destinationY1, int interpolation = 0, int scaling = 0);
void ImgRegister(const ZROI<ZC24>* source, ZROI<ZC24>* destination, float sourceX0, float sourceY0,
                 float sourceX1, float sourceY1, float destinationX0, float destinationY0,
                 float destinationX1, float destinationY1, int interpolation = 0, int scaling = 0);

/// Source points on one line give error 1050.
void ImgRegister(const ZROI<ZBW8>* source, ZROI<ZBW8>* destination, float sourceX0, float sourceY0,
                 float sourceX1, float sourceY1, float sourceX2, float sourceY2, float destinationX0,
                 float destinationY0, float destinationX1, float destinationY1, float destinationX2,
                 float destinationY2, int interpolation = 0);
void ImgRegister(const ZROI<ZC24>* source, ZROI<ZC24>* destination, float sourceX0, float sourceY0,
                 float sourceX1, float sourceY1, float sourceX2, float sourceY2, float destinationX0,
                 float destinationY0, float destinationX1, float destinationY1, float destinationX2,
                 float destinationY2, int interpolation = 0);
