#include "convolution/SizedFilters.h"

#include "convolution/Filters.h"
#include "convolution/detail/BoxFilter.h"
#include "core/Errors.h"
#include "operators/Copy.h"
#include "operators/detail/Operands.h"

#include <algorithm>

using namespace Zendrel::Imavio;

namespace {

using Pass = void (*)(ZROI<ZBW16>*, ZROI<ZBW16>*);

void CopyPass(ZROI<ZBW16>* source, ZROI<ZBW16>* destination)
{
    if (destination != source)
        ImgCopy(source, destination);
}

// By whether a pass smooths vertically, then by whether it smooths horizontally.
constexpr Pass kUniformPasses[2][2] = {{CopyPass, ImgConvolUniformX},
                                       {ImgConvolUniformY, ImgConvolUniform3x3}};
constexpr Pass kGaussianPasses[2][2] = {{CopyPass, ImgConvolGaussianX},
                                        {ImgConvolGaussianY, ImgConvolGaussian3x3}};

} // namespace

void ImgConvolUniform(ZROI<ZBW16>* source, ZROI<ZBW16>* destination, unsigned int halfX, unsigned int halfY)
{
    constexpr char kTrace[] = "ImgConvolUniform (BW16)";
    if (!destination)
        destination = source;
    if (!CheckOperands(kTrace, {HasPixels(source), SameSize(destination, source)}))
        return;
    if (halfY == Z_SAME_HALF_SIZE)
        halfY = halfX;

    if (halfX <= 1 && halfY <= 1)
        kUniformPasses[halfY][halfX](source, destination);
    else if (destination == source)
        ZSetError(Z_ERROR_IMAGES_OVERLAP);
    else if (RunChecks({HasPixels(destination)}) == Z_OK)
        ZolConvolUniform(source, destination, halfX, halfY);
    ZTraceError(kTrace);
}

void ImgLocalAverage(ZROI<ZBW16>* source, ZROI<ZBW16>* destination, unsigned int halfWidth,
                     unsigned int halfHeight)
{
    ImgConvolUniform(source, destination, halfWidth, halfHeight);
    ZTraceError("ImgLocalAverage (BW16)");
}

void ImgConvolGaussian(ZROI<ZBW16>* source, ZROI<ZBW16>* destination, unsigned int halfX, unsigned int halfY)
{
    if (!destination)
        destination = source;
    if (!CheckOperands("ImgConvolGaussian (BW16)",
                       {HasPixels(source), HasPixels(destination), SameSize(destination, source)}))
        return;
    if (halfY == Z_SAME_HALF_SIZE)
        halfY = halfX;

    const unsigned int passCount = std::max({halfX, halfY, 1u});
    for (unsigned int pass = 0; pass < passCount && ZGetError() == Z_OK; ++pass)
        kGaussianPasses[pass < halfY][pass < halfX](pass == 0 ? source : destination, destination);
}
