#pragma once

#include "CommandProgramBuilder.h"
#include "boards/video/video-bridge/ChannelVideoBridge.h"

namespace Driver {

/// In bridge mode the surfaces take the stream of the input's encoder, which gets its program at each start.
class CChannelPellianTalvo final : public CChannelVideoBridge {
public:
    explicit CChannelPellianTalvo(const ChannelSetup& setup) : CChannelVideoBridge(setup) {}

    TqStatus BindParameters() override;

private:
    bool IsBoardAccepted() const override;
    TqStatus FillTransferDescriptor(TransferDescription& description) override;
    TqStatus CreateSurfaceTransfer(const TransferDescription& description, int surfaceIndex,
                                   uint32_t& transfer) override;
    AnalogTarget FindAnalogTarget() override;
    TqStatus Start() override;
    void EndAcquisition() override;

    void CreateCommandBuilder();
    bool BuildProgram();
    TqStatus CommitVideoSettings();
    TqStatus SendCommandLines(std::span<const Talvo::CommandLine> lines);

    std::optional<CCommandProgramBuilder> builder_; ///< none without a usable INITBUFFER
};

} // namespace Driver
