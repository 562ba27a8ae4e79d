// Operators that move whole planes into, out of and within colour images. Component 0 is C0, red in RGB.
//
// The operands need pixel memory (1400) and one size (1403). Where a lookup is given, each colour goes
// through it; the lookup of a colour source must expect the source's colour system (9000).
#pragma once

#include "core/ROI.h"

class ZColorLookup;

/// Tags the destination RGB, or with the lookup's output system.
void ClrCompose(const ZROI<ZBW8>* source0, const ZROI<ZBW8>* source1, const ZROI<ZBW8>* source2,
                ZROI<ZC24>* destination, const ZColorLookup* lookup = nullptr);
void ClrDecompose(const ZROI<ZC24>* source, ZROI<ZBW8>* destination0, ZROI<ZBW8>* destination1,
                  ZROI<ZBW8>* destination2, const ZColorLookup* lookup = nullptr);

// A component above 2 gives 1013.
void ClrSetComponent(const ZROI<ZBW8>* source, ZROI<ZC24>* destination, unsigned int component);
void ClrGetComponent(const ZROI<ZC24>* source, ZROI<ZBW8>* destination, unsigned int component,
                     const ZColorLookup* lookup = nullptr);

/// Moves each plane right and down by its own shifts, and repeats its edge in the border that this uncovers.
/// Works in place. A shift must be smaller than the image (1013 to 1018).
void ClrRegisterPlanes(const ZROI<ZC24>* source, ZROI<ZC24>* destination, int shiftX0, int shiftX1,
                       int shiftX2, int shiftY0, int shiftY1, int shiftY2);
