#include "boards/video/v3/BoardVantorPrell.h"

namespace Driver {
namespace {

constexpr V3Layout kPrellLayout{256, 256, 0xA00000, 0xC80000, 0, true};
/// The topology in which both connectors share the first resource.
constexpr int32_t kSharedTopology = 35;

} // namespace

CBoardVantorPrell::CBoardVantorPrell(ModelPtr model) : CBoardV3(std::move(model), "prell", kPrellLayout) {}

int CBoardVantorPrell::ConfigureConnector(int32_t connector)
{
    int32_t topology = 0;
    switch (connector) {
    case TQ_Connector_X: return 0;
    case TQ_Connector_Y:
        return GetBoardTopology(topology) != TQ_OK ? -1 : topology == kSharedTopology ? 0 : 1;
    default: return -1;
    }
}

} // namespace Driver
