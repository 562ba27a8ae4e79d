#include "operators/Copy.h"

#include "operators/detail/Operands.h"
#include "operators/detail/Rows.h"

#include <cstring>

using namespace Zendrel::Imavio;

namespace {

template <class T>
void CopyRows(const ZROI<T>* source, ZROI<T>* destination, const char* trace)
{
    if (CheckOperands(trace, {HasPixels(source), HasPixels(destination), SameSize(source, destination)}))
        ForEachRow([](const T* from, T* to, int width) { std::memmove(to, from, width * sizeof(T)); }, source,
                   destination);
}

} // namespace

void ImgCopy(const ZROI<ZBW16>* source, ZROI<ZBW16>* destination)
{
    CopyRows(source, destination, "ImgCopy (BW16 Image)");
}
