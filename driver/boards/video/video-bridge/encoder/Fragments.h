// The encoder's fixed material, which the channel model carries in its INITBUFFER code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Talvo {

enum class FragmentTag : uint16_t {
    DQVMEC_REG = 0xFFE0,
    MPEG1_REG,
    MPEG2_REG,
    H263_REG,
    MPEG4_REG,
    MJPEG_REG,
    ICX_SRAM,
    ICY_SRAM,
    IVLC_SRAM,
    T1212_SRAM,
    T3412_SRAM,
    T123_SRAM,
    T343_SRAM,
    TMJ12_SRAM,
    TMJ3_SRAM,
    DMA_SRAM,
    SCH_SRAM,
    GPIO_SRAM,
    VLCBOOK_DRAM,
    OSDFONTIP_DRAM,
    OSDFONTIPB_DRAM,
    QTBL12_DRAM,
    QTBLH3_DRAM,
    QTBLM4_DRAM,
    MJPEGHDR_DRAM,
    ADDIO_REG,
};

constexpr size_t kFragmentCount = 26;

struct Fragment {
    FragmentTag tag;
    std::vector<uint16_t> words;
};

/// Reads records {u16 tag, u32 word count, words} until there are kFragmentCount or one is cut short.
std::vector<Fragment> ReadFragments(std::span<const uint8_t> bytes);

} // namespace Talvo
