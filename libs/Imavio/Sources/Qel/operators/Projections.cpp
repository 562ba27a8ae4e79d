#include "operators/Projections.h"

#include "core/Math.h"
#include "io/PlotVectors.h"
#include "io/UntypedVector.h"
#include "operators/detail/Operands.h"
#include "operators/detail/Rows.h"

#include <array>
#include <vector>

using namespace Zendrel::Imavio;

namespace {

enum class Axis { OnARow, OnAColumn };

/// The sums of each column (on a row) or of each row (on a column), component by component.
template <class T>
struct Sums {
    static constexpr int kChannels = std::is_same_v<T, ZC24> ? 3 : 1;

    std::vector<std::array<std::uint64_t, kChannels>> values;
    std::uint64_t pixelsEach = 0;
};

template <class T>
std::array<std::uint64_t, Sums<T>::kChannels> ChannelsOf(const T& pixel)
{
    if constexpr (std::is_same_v<T, ZC24>)
        return {pixel.m_un8C0, pixel.m_un8C1, pixel.m_un8C2};
    else
        return {pixel.Value};
}

template <class T>
Sums<T> Project(const ZROI<T>* source, Axis axis)
{
    const Rows rows(source);
    Sums<T> sums;
    sums.values.resize(axis == Axis::OnARow ? rows.width : rows.height);
    sums.pixelsEach = axis == Axis::OnARow ? rows.height : rows.width;
    for (int y = 0; y < rows.height && !rows.IsEmpty(); ++y) {
        const T* row = rows[y];
        for (int x = 0; x < rows.width; ++x) {
            auto& sum = sums.values[axis == Axis::OnARow ? x : y];
            const auto channels = ChannelsOf(row[x]);
            for (int k = 0; k < Sums<T>::kChannels; ++k)
                sum[k] += channels[k];
        }
    }
    return sums;
}

/// Gives the vector `count` elements, or raises the error under `trace`.
template <class Vector>
bool Resize(Vector* projection, std::size_t count, const char* trace)
{
    ZOk();
    projection->SetMaxElements(static_cast<unsigned int>(count), 1);
    if (ZGetError() == Z_OK)
        projection->SetNumElements(static_cast<unsigned int>(count));
    return ZTraceError(trace) == Z_OK;
}

template <class T>
void StoreSums(const ZROI<T>* source, ZBW32Vector* projection, Axis axis, const char* trace)
{
    if (!CheckOperands(trace, {HasPixels(source)}))
        return;
    const Sums<T> sums = Project(source, axis);
    if (!Resize(projection, sums.values.size(), trace))
        return;
    for (std::size_t i = 0; i < sums.values.size(); ++i)
        (*projection)[i] = Math::Saturate<std::uint32_t>(sums.values[i][0]);
}

template <class T, class Vector>
void StoreAverages(const ZROI<T>* source, Vector* projection, Axis axis, const char* trace)
{
    if (!CheckOperands(trace, {HasPixels(source)}))
        return;
    const Sums<T> sums = Project(source, axis);
    if (sums.pixelsEach == 0 && !sums.values.empty()) {
        ZRaiseError(Z_ERROR_DIVISION_BY_ZERO, trace);
        return;
    }
    if (!Resize(projection, sums.values.size(), trace))
        return;
    for (std::size_t i = 0; i < sums.values.size(); ++i) {
        const auto& sum = sums.values[i];
        if constexpr (std::is_same_v<T, ZC24>) {
            (*projection)[i] = ZC24(static_cast<std::uint8_t>(sum[0] / sums.pixelsEach),
                                    static_cast<std::uint8_t>(sum[1] / sums.pixelsEach),
                                    static_cast<std::uint8_t>(sum[2] / sums.pixelsEach));
        } else {
            (*projection)[i] = static_cast<typename T::Sample>(sum[0] / sums.pixelsEach);
        }
    }
}

short StoreInVector(const ZROI<ZBW8>* source, ZVector* projection, Axis axis, Z_ERRORS noMemory,
                    const char* trace)
{
    if (!CheckOperands(trace, {HasPixels(source)}))
        return static_cast<short>(ZGetError());
    const Sums<ZBW8> sums = Project(source, axis);
    projection->SetType(ZVector::kHistogram, 1, static_cast<int>(sums.values.size()));
    auto* entries = static_cast<std::uint32_t*>(projection->GetDataPtr());
    if (!entries && !sums.values.empty())
        return static_cast<short>(ZRaiseError(noMemory, trace));
    ZOk();
    for (std::size_t i = 0; i < sums.values.size(); ++i)
        entries[i] = Math::Saturate<std::uint32_t>(sums.values[i][0]);
    return Z_OK;
}

} // namespace

short ImgProjectOnARow(const ZROI<ZBW8>* source, ZVector* projection)
{
    return StoreInVector(source, projection, Axis::OnARow, Z_ERROR_NO_VECTOR_MEMORY,
                         "ImgProjectOnARow ( ZVector)");
}

short ImgProjectOnAColumn(const ZROI<ZBW8>* source, ZVector* projection)
{
    return StoreInVector(source, projection, Axis::OnAColumn, Z_ERROR_NO_IMAGE_MEMORY, "ImgProjectOnAColumn");
}

void ImgProjectOnARow(const ZROI<ZBW8>* source, ZBW32Vector* projection)
{
    StoreSums(source, projection, Axis::OnARow, "ImgProjectOnARow ( BW8 Image Sum)");
}

void ImgProjectOnARow(const ZROI<ZBW16>* source, ZBW32Vector* projection)
{
    StoreSums(source, projection, Axis::OnARow, "ImgProjectOnARow ( BW16 Image Sum)");
}

void ImgProjectOnAColumn(const ZROI<ZBW8>* source, ZBW32Vector* projection)
{
    StoreSums(source, projection, Axis::OnAColumn, "ImgProjectOnAColumn ( BW8 Image Sum)");
}

void ImgProjectOnAColumn(const ZROI<ZBW16>* source, ZBW32Vector* projection)
{
    StoreSums(source, projection, Axis::OnAColumn, "ImgProjectOnAColumn ( BW16 Image Sum)");
}

void ImgProjectOnARow(const ZROI<ZBW8>* source, ZBW8Vector* projection)
{
    StoreAverages(source, projection, Axis::OnARow, "ImgProjectOnARow ( BW8 Image Average)");
}

void ImgProjectOnARow(const ZROI<ZBW16>* source, ZBW16Vector* projection)
{
    StoreAverages(source, projection, Axis::OnARow, "ImgProjectOnARow ( BW16 Image Average)");
}

void ImgProjectOnARow(const ZROI<ZC24>* source, ZC24Vector* projection)
{
    StoreAverages(source, projection, Axis::OnARow, "ImgProjectOnARow ( C24 Image Average)");
}

void ImgProjectOnAColumn(const ZROI<ZBW8>* source, ZBW8Vector* projection)
{
    StoreAverages(source, projection, Axis::OnAColumn, "ImgProjectOnAColumn ( BW8 Image Average)");
}

void ImgProjectOnAColumn(const ZROI<ZBW16>* source, ZBW16Vector* projection)
{
    StoreAverages(source, projection, Axis::OnAColumn, "ImgProjectOnAColumn ( BW16 Image Average)");
}

void ImgProjectOnAColumn(const ZROI<ZC24>* source, ZC24Vector* projection)
{
    StoreAverages(source, projection, Axis::OnAColumn, "ImgProjectOnAColumn ( C24 Image Average)");
}
