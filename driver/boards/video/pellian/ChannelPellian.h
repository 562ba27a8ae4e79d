#pragma once

#include "boards/video/pellian/ChannelVsh.h"

namespace Driver {

/// The channel of every Pellian Quelt-family card: the sampling of its picture, the code sets that set
/// up the chip, and the core's events turned into signals.
///
/// The model's sets, and when their codes go to the board:
///   CSTSet, SASSet   all of them at each preparation
///   SASSet, NOWSet   the dirty ones after each set, once the channel has been prepared
///   EAPSet, SASSet   the dirty ones as each frame starts
///   ENDSet           when the channel goes
class CChannelPellian final : public CChannelVsh {
public:
    explicit CChannelPellian(const ChannelSetup& setup) : CChannelVsh(setup) {}

private:
    TqStatus BindModel() override;

    TqStatus Prepare(bool& isArmed) override;
    TqStatus FillTransferDescription(TransferDescription& description);
    TqStatus Stop() override;
    TqStatus RunActiveCode(int32_t value) override;
    void ProcessAcquisition(const KernelEvent& event) override;
    void OnSurfaceFilled(uint32_t position);
    void OnFailure();

    TqStatus ApplyCodeSet(CodeFilter filter, const CQPXSet* set) override;
    TqStatus ApplySetupSets() override;
    TqStatus ReapplyDirtySets() override;

    CParameter* horizontalDivisors_ = nullptr;
    CParameter* verticalDivisors_ = nullptr;
    CParameter* componentSwap_ = nullptr;
    const CQPXCode* stopCode_ = nullptr;
    bool areSetsApplied_ = false;
};

} // namespace Driver
