// Camera files, applied by the driver library to a channel of a simulated Bt878 board, as
// TqSetParamStr(TQ_CamFile) applies them for an application.
#include "FuzzInput.h"
#include "support/sim/SimulatedSystem.h"
#include "tessacq.h"
#include "tessacq_params.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

void Require(TqStatus status, const char* step)
{
    if (status != TQ_OK) {
        std::fprintf(stderr, "%s answers %d\n", step, static_cast<int>(status));
        std::abort();
    }
}

Testing::SimulatedSystem* simulatedSystem = nullptr;

void CloseDriver()
{
    Require(TqCloseDriver(), "TqCloseDriver");
    delete std::exchange(simulatedSystem, nullptr);
}

void OpenDriverOnce()
{
    // Kept for the whole run: a machine and a driver for each input would leave no speed to fuzz with.
    // It goes at exit, and its root with it, before the library's own objects go.
    if (simulatedSystem)
        return;
    simulatedSystem = new Testing::SimulatedSystem({"quelt2"});
    Require(TqOpenDriver(nullptr), "TqOpenDriver");
    std::atexit(CloseDriver);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    OpenDriverOnce();
    TqHandle channel = 0;
    Require(TqCreate(TQ_CHANNEL, &channel), "TqCreate");
    Require(TqSetParamNmStr(channel, "DriverIndex", "0"), "DriverIndex");
    const Fuzzing::MemoryFile file(data, size);
    TqSetParamStr(channel, TQ_CamFile, file.Path().c_str());
    Require(TqDelete(channel), "TqDelete");
    return 0;
}
