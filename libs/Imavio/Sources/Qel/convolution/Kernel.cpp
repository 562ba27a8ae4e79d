#include "convolution/Kernel.h"

#include "core/Errors.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

/// By KERNEL_TYPE, from 1.
constexpr float kPredefined[][9] = {
    {0, 0, 0, -1, 1, -1, 1, 1, 1},       // base with centre
    {0, 0, 0, -1, 0, -1, 1, 1, 1},       // base without centre
    {1, 1, 1, 1, 1, 1, 1, 1, 1},         // all ones
    {-1, 0, 1, -2, 0, 2, -1, 0, 1},      // Sobel X
    {-1, -2, -1, 0, 0, 0, 1, 2, 1},      // Sobel Y
    {-1, 0, 1, -1, 0, 1, -1, 0, 1},      // Prewitt X
    {-1, -1, -1, 0, 0, 0, 1, 1, 1},      // Prewitt Y
    {0, 1, 0, 1, -4, 1, 0, 1, 0},        // Laplacian 4
    {1, 1, 1, 1, -8, 1, 1, 1, 1},        // Laplacian 8
    {1, 2, 1, 2, 4, 2, 1, 2, 1},         // Gaussian
    {1, 1, 1, 1, 0, 1, 1, 1, 1},         // neighbour mean
    {1, 1, 1, 1, 1, 1, 1, 1, 1},         // uniform
    {0, -1, 0, -1, 5, -1, 0, -1, 0},     // high-pass 4
    {-1, -1, -1, -1, 9, -1, -1, -1, -1}, // high-pass 8
};
static_assert(std::size(kPredefined) == KERNEL_HIGHPASS_8);

template <class T>
T Succeed(T value)
{
    ZOk();
    return value;
}

} // namespace

ZKernel::ZKernel()
{
    ZOk();
}

ZKernel::ZKernel(KERNEL_TYPE type)
{
    SetKernel(type);
}

ZKernel::ZKernel(short sizeX, short sizeY, float gain, unsigned int offset, short rectifier,
                 unsigned int outsideValue)
    : m_f32Gain(gain), m_un32Offset(offset), m_n16Rectifier(rectifier), m_un32OutsideValue(outsideValue)
{
    constexpr char kTrace[] = "ZKernel::ZKernel";
    if (sizeX < 0 || sizeY < 0) {
        ZRaiseError(Z_ERROR_INVALID_KERNEL_SIZE, kTrace);
        return;
    }
    m_n16SizeX = sizeX;
    m_n16SizeY = sizeY;
    Reserve(sizeX * sizeY, kTrace);
}

Z_ERRORS ZKernel::SetKernel(KERNEL_TYPE type)
{
    constexpr char kTrace[] = "ZKernel::SetKernel";
    m_n16SizeX = m_n16SizeY = 3;
    if (const Z_ERRORS error = Reserve(9, kTrace))
        return error;

    const bool isKnown = type >= KERNEL_BASE_WITH_CENTRE && type <= KERNEL_HIGHPASS_8;
    const bool isFilter = isKnown && type >= KERNEL_SOBEL_X;
    m_f32Gain = isFilter ? 1 : 0;
    m_n16Rectifier = isFilter ? KERNEL_RECTIFIER_POSITIVE_PART : KERNEL_RECTIFIER_NONE;
    m_un32Offset = m_un32OutsideValue = 0;
    if (!isKnown)
        return ZRaiseError(Z_ERROR_PARAMETER_1_OUT_OF_RANGE, kTrace);
    std::ranges::copy(kPredefined[type - 1], m_pCoefficients.get());
    return ZOk();
}

Z_ERRORS ZKernel::SetSquare(std::span<const float> coefficients)
{
    constexpr const char* kTraces[] = {"ZKernel::SetKernelData 3x3", "ZKernel::SetKernelData 5x5",
                                       "ZKernel::SetKernelData 7x7"};
    m_n16SizeX = m_n16SizeY = static_cast<short>(std::sqrt(coefficients.size()));
    if (const Z_ERRORS error = Reserve(coefficients.size(), kTraces[m_n16SizeX / 2 - 1]))
        return error;
    std::ranges::copy(coefficients, m_pCoefficients.get());
    return ZOk();
}

Z_ERRORS ZKernel::SetKernelData(int x, int y, float value)
{
    if (const Z_ERRORS error = CheckPosition(x, y, "ZKernel::SetKernelData"))
        return error;
    m_pCoefficients[y * m_n16SizeX + x] = value;
    return ZOk();
}

Z_ERRORS ZKernel::GetKernelData(int x, int y, float& value) const
{
    if (const Z_ERRORS error = CheckPosition(x, y, "ZKernel::GetKernelData"))
        return error;
    value = m_pCoefficients[y * m_n16SizeX + x];
    return ZOk();
}

Z_ERRORS ZKernel::CheckPosition(int x, int y, const char* trace) const
{
    if (!m_pCoefficients)
        return ZRaiseError(Z_ERROR_KERNEL_NOT_ALLOCATED, trace);
    if (x < 0 || x >= m_n16SizeX)
        return ZRaiseError(Z_ERROR_PARAMETER_1_OUT_OF_RANGE, trace);
    if (y < 0 || y >= m_n16SizeY)
        return ZRaiseError(Z_ERROR_PARAMETER_2_OUT_OF_RANGE, trace);
    return Z_OK;
}

Z_ERRORS ZKernel::SetAllocatedSize(unsigned int count)
{
    // After a failed allocation the sizes stand without an array, and the next one must cover them.
    return Reserve(std::max<unsigned int>(count, m_n16SizeX * m_n16SizeY), "ZKernel::SetAllocatedSize");
}

Z_ERRORS ZKernel::Reserve(unsigned int count, const char* trace)
{
    if (m_pCoefficients && count <= m_un32AllocatedSize)
        return ZOk();
    m_pCoefficients.reset(new (std::nothrow) float[count]());
    m_un32AllocatedSize = m_pCoefficients ? count : 0;
    return m_pCoefficients ? ZOk() : ZRaiseError(Z_ERROR_NO_MEMORY, trace);
}

Z_ERRORS ZKernel::SetSizeX(short size)
{
    return SetSize(m_n16SizeX, size, m_n16SizeY, "ZKernel::SetSizeX");
}

Z_ERRORS ZKernel::SetSizeY(short size)
{
    return SetSize(m_n16SizeY, size, m_n16SizeX, "ZKernel::SetSizeY");
}

Z_ERRORS ZKernel::SetSize(short& size, short wanted, short otherSize, const char* trace)
{
    if (wanted < 0)
        return ZRaiseError(Z_ERROR_INVALID_KERNEL_SIZE, trace);
    const unsigned int count = wanted * otherSize;
    if (count > m_un32AllocatedSize && SetAllocatedSize(count) != Z_OK)
        return ZTraceError(trace);
    size = wanted;
    return ZOk();
}

void ZKernel::SetGain(float gain)
{
    m_f32Gain = Succeed(gain);
}

void ZKernel::SetOffset(unsigned int offset)
{
    m_un32Offset = Succeed(offset);
}

void ZKernel::SetRectifier(short rectifier)
{
    m_n16Rectifier = Succeed(rectifier);
}

void ZKernel::SetOutsideValue(unsigned int value)
{
    m_un32OutsideValue = Succeed(value);
}

short ZKernel::GetSizeX() const
{
    return Succeed(m_n16SizeX);
}

short ZKernel::GetSizeY() const
{
    return Succeed(m_n16SizeY);
}

float ZKernel::GetGain() const
{
    return Succeed(m_f32Gain);
}

unsigned int ZKernel::GetOffset() const
{
    return Succeed(m_un32Offset);
}

short ZKernel::GetRectifier() const
{
    return Succeed(m_n16Rectifier);
}

unsigned int ZKernel::GetOutsideValue() const
{
    return Succeed(m_un32OutsideValue);
}

unsigned int ZKernel::GetAllocatedSize() const
{
    return Succeed(m_un32AllocatedSize);
}

float* ZKernel::GetDataPtr() const
{
    return Succeed(m_pCoefficients.get());
}
