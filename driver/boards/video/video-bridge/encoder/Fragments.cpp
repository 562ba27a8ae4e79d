#include "Fragments.h"

#include "CommandProgram.h"

namespace Talvo {

std::vector<Fragment> ReadFragments(std::span<const uint8_t> bytes)
{
    constexpr size_t kHeaderBytes = 6;

    std::vector<Fragment> fragments;
    while (fragments.size() < kFragmentCount && bytes.size() >= kHeaderBytes) {
        const std::vector<uint16_t> header = ToWords(bytes.first(kHeaderBytes));
        const uint64_t lengthBytes = 2 * (header[1] | uint64_t{header[2]} << 16);
        bytes = bytes.subspan(kHeaderBytes);
        if (lengthBytes > bytes.size()) {
            break;
        }
        fragments.push_back({FragmentTag{header[0]}, ToWords(bytes.first(lengthBytes))});
        bytes = bytes.subspan(lengthBytes);
    }
    return fragments;
}

} // namespace Talvo
