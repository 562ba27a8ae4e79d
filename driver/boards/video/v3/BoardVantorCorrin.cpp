#include "boards/video/v3/BoardVantorCorrin.h"

namespace Driver {
namespace {

constexpr V3Layout kCorrinLayout{88, 168, 0x500000, 0x640000, 64, true};

} // namespace

CBoardVantorCorrin::CBoardVantorCorrin(ModelPtr model) : CBoardV3(std::move(model), "corrin", kCorrinLayout)
{
}

} // namespace Driver
