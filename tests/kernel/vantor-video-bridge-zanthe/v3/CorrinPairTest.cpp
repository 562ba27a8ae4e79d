// A new V3 board from its record alone: the core built for it, the simulated board and the firmware all
// read the record, and each connector's camera comes through on its own grabber resource.
#include "CorrinPairBoard.h"
#include "V3Rig.h"
#include "firmware/V3.h"
#include "sim/boards/BoardTable.h"
#include "sim/boards/TestCard.h"

#include <functional>

namespace {

const Sim::BoardType kCorrinPairType{Testing::kCorrinPair.name, "Vantor Corrin with two connectors",
                                     Testing::kCorrinPair.name,
                                     Sim::MakeBoard<Sim::V3::V3Board>(std::cref(Testing::kCorrinPair))};

TEST(V3NewBoard, ACorrinWithTwoConnectorsFillsASurfaceFromEach)
{
    for (const uint32_t resource : {0u, 1u}) {
        SCOPED_TRACE(resource);
        V3Rig rig(kCorrinPairType, Firmware::MakeV3Firmware(Testing::kCorrinPair));
        EXPECT_THAT(rig.machine.KernelLog(), testing::HasSubstr("Loading VANTOR CorrinPair driver\n"));
        rig.Configure(resource, 1);
        rig.AddSurfaces(1);
        ASSERT_EQ(rig.Start(resource), 0);
        rig.Go(resource);
        while (rig.client.NextEvent(rig.list).signal != Protocol::kEventEndOfSequence) {
        }
        const Sim::TestCard card{resource, 0, V3Rig::kWidth, V3Rig::kHeight};
        EXPECT_TRUE(std::ranges::equal(rig.Picture(0), card.EncodePlane({Sim::PixelFormat::Y8})));
        EXPECT_TRUE(rig.GuardsIntact(0));
    }
}

} // namespace
