// Raw images of single-sensor colour cameras, in which each pixel holds one component of a 2 x 2 mosaic.
//
// `evenCol` and `evenRow` give the phase in the coordinates of the source's image, so a ROI at an odd offset
// takes the same values as that image. The pixel pairs at the image's corner are:
//
//                  evenCol 1   evenCol 0
//     evenRow 0    RG / GB     GR / BG
//     evenRow 1    GB / RG     BG / GR
//
// The operands need pixel memory (1400) and one size (1403). The destination's colour system stays.
#pragma once

#include "core/ROI.h"

class ZColorLookup;

/// Fills in the missing components. Without `interpolate` they are copied from the left and from above.
/// With it they are the mean of the nearest sites or, with `median`, of the middle two where there are four.
void ClrBayerToC24(const ZROI<ZBW8>* source, ZROI<ZC24>* destination, int evenCol = 1, int evenRow = 0,
                   int interpolate = 1, int median = 0);

/// Keeps the one component of each site.
void ClrC24ToBayer(const ZROI<ZC24>* source, ZROI<ZBW8>* destination, int evenCol = 1, int evenRow = 0);

/// Passes each site through the table of its colour; works in place. The lookup must hold a white balance
/// (9002).
void ClrTransformBayer(const ZROI<ZBW8>* source, ZROI<ZBW8>* destination, const ZColorLookup* lookup,
                       int evenCol = 1, int evenRow = 0);
