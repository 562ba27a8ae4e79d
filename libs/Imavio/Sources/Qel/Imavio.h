// The whole public interface of the image library.
#pragma once

#include "core/Angles.h"
#include "core/Debugging.h"
#include "core/Errors.h"
#include "core/Exception.h"
#include "core/Image.h"
#include "core/Library.h"
#include "core/Math.h"
#include "core/Memory.h"
#include "core/Pixels.h"
#include "core/RoiExtentVector.h"
#include "core/SwapImages.h"
#include "core/ThreadState.h"
#include "core/Units.h"
#include "core/UtilsVector.h"

#include "io/FileSerializer.h"
#include "io/ImageFileTypes.h"
#include "io/MemSerializer.h"
#include "io/PathVectors.h"
#include "io/PlotVectors.h"
#include "io/UntypedVector.h"
#include "io/VectorTemplate.h"

#include "display/ConvertImage.h"
#include "display/DrawAdapter.h"
#include "display/DrawImage.h"
#include "display/XDrawAdapter.h"

#include "operators/Convert.h"
#include "operators/Resize.h"
