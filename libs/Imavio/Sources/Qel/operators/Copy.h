// Copying pixels between ROIs of one size (1403) that both have pixel memory (1400).
#pragma once

#include "core/ROI.h"

void ImgCopy(const ZROI<ZBW8>* source, ZROI<ZBW8>* destination);
void ImgCopy(const ZROI<ZBW16>* source, ZROI<ZBW16>* destination);
