#pragma once

#if __cplusplus < 202002L
#error "The image library needs C++20: compile with -std=c++20 or a later standard"
#endif

#include "core/ErrorCodes.h"

#include <memory>
#include <span>

/// The predefined 3 x 3 kernels. The first three come with a gain of 0 and no rectifier.
enum KERNEL_TYPE : std::int32_t {
    KERNEL_BASE_WITH_CENTRE = 1,
    KERNEL_BASE_WITHOUT_CENTRE = 2,
    KERNEL_ALL_ONES = 3,
    KERNEL_SOBEL_X = 4,
    KERNEL_SOBEL_Y = 5,
    KERNEL_PREWITT_X = 6,
    KERNEL_PREWITT_Y = 7,
    KERNEL_LAPLACIAN_4 = 8,
    KERNEL_LAPLACIAN_8 = 9,
    KERNEL_GAUSSIAN = 10,
    KERNEL_NEIGHBOUR_MEAN = 11,
    KERNEL_UNIFORM = 12,
    KERNEL_HIGHPASS_4 = 13,
    KERNEL_HIGHPASS_8 = 14,
};

/// What becomes of the sign of a weighted sum.
enum KERNEL_RECTIFIER : short {
    KERNEL_RECTIFIER_NONE = 0,
    KERNEL_RECTIFIER_NEGATIVE_PART = 1,
    KERNEL_RECTIFIER_POSITIVE_PART = 2,
    KERNEL_RECTIFIER_ABSOLUTE = 3,
};

/// Coefficients row by row, the first weighing the top-left neighbour. The convolutions divide them by
/// their sum, unless that is next to 0, and multiply them by the gain.
///
/// Every member that succeeds clears the thread's error code, the getters too. Those that can fail answer
/// the code; after 1303 the kernel has no coefficients. New coefficients are 0.
class ZKernel {
public:
    ZKernel();
    explicit ZKernel(KERNEL_TYPE type);
    /// A negative size gives error 1703 and an empty kernel.
    ZKernel(short sizeX, short sizeY, float gain, unsigned int offset, short rectifier,
            unsigned int outsideValue);
    virtual ~ZKernel() = default;
    ZKernel(const ZKernel&) = delete;
    ZKernel& operator=(const ZKernel&) = delete;

    /// Also sets gain, offset, rectifier and outside value. An unknown type gives error 1011.
    Z_ERRORS SetKernel(KERNEL_TYPE type);

    /// Makes the kernel 3 x 3, 5 x 5 or 7 x 7, with these coefficients.
    template <class... Numbers>
    requires(sizeof...(Numbers) == 9 || sizeof...(Numbers) == 25 || sizeof...(Numbers) == 49) Z_ERRORS
        SetKernelData(Numbers... coefficients)
    {
        const float values[]{static_cast<float>(coefficients)...};
        return SetSquare(values);
    }

    /// Error 1704 without coefficients; 1011 and 1012 for a position outside.
    Z_ERRORS SetKernelData(int x, int y, float value);
    Z_ERRORS GetKernelData(int x, int y, float& value) const;

    // The array only ever grows, and forgets its coefficients when it does.

    Z_ERRORS SetAllocatedSize(unsigned int count);
    Z_ERRORS SetSizeX(short size);
    Z_ERRORS SetSizeY(short size);

    void SetGain(float gain);
    void SetOffset(unsigned int offset);
    void SetRectifier(short rectifier);
    /// The level of the pixels beyond the image, for the convolutions that do not repeat its edge.
    void SetOutsideValue(unsigned int value);

    short GetSizeX() const;
    short GetSizeY() const;
    float GetGain() const;
    unsigned int GetOffset() const;
    short GetRectifier() const;
    unsigned int GetOutsideValue() const;
    unsigned int GetAllocatedSize() const;
    /// Null without coefficients.
    float* GetDataPtr() const;

private:
    Z_ERRORS Reserve(unsigned int count, const char* trace);
    Z_ERRORS SetSquare(std::span<const float> coefficients);
    Z_ERRORS SetSize(short& size, short wanted, short otherSize, const char* trace);
    Z_ERRORS CheckPosition(int x, int y, const char* trace) const;

    short m_n16SizeX = 0;
    short m_n16SizeY = 0;
    float m_f32Gain = 1;
    unsigned int m_un32Offset = 0;
    short m_n16Rectifier = KERNEL_RECTIFIER_POSITIVE_PART;
    unsigned int m_un32OutsideValue = 0;
    std::unique_ptr<float[]> m_pCoefficients;
    unsigned int m_un32AllocatedSize = 0;
};
