// Host-memory transfers reach a Corvex 2G or 3G grabber through DMA channel 1 of the bridge.
#pragma once

#include "corvex/engine/L2fPath.h"
#include "corvex/engine/Transfer.h"
#include "framework/CommonBuffer.h"
#include "framework/PciBridge.h"

namespace Corvex {

/// Copies a host transfer's descriptors into the board's memory, then hands the transfer to its grabber.
/// Executed and completed in the coupler's deferred routine.
class CHostStart final : public L2fDma1Command {
public:
    /// Hands the transfer to the grabber. Runs in the coupler's deferred routine, without locks; the
    /// grabber may have been stopped, or started afresh, since the command was queued.
    using Finish = void (*)(void* device, const CHostStart& start);

    struct Path {
        L2fController& controller;
        PciBridge& bridge;
        const CCommonBuffer& chain; ///< where the copy chain is built; one command uses it at a time
        uint32_t chainBytes;
        const DescriptorFormat& format;
    };

    /// `run` tells this start of the grabber from a later one.
    CHostStart(const Path& path, CTransferInfoHostMemory& transfer, uint32_t grabber, uint32_t startMask,
               uint32_t run, Finish finish, void* device)
        : L2fDma1Command(grabber),
          transfer(transfer),
          startMask(startMask),
          run(run),
          path_(path),
          finish_(finish),
          device_(device)
    {
    }

    void Execute() override;
    void Complete() override;

    /// Held by the grabber's list; the list is let go only once the grabber's starts are withdrawn.
    CTransferInfoHostMemory& transfer;
    const uint32_t startMask;
    const uint32_t run;

private:
    Path path_;
    Finish finish_;
    void* device_;
};

} // namespace Corvex
