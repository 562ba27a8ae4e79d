// The six card types of the filter device.
#pragma once

#include "boards/video/pellian/BoardPellianQuelt.h"

namespace Driver {

/// VID1 to VID3 and YC on one chip. It counts the channels that use it in BoardInUse.
class CBoardPellianOldane final : public CBoardPellianQuelt {
public:
    explicit CBoardPellianOldane(ModelPtr model);

    int AcquireConnector(int32_t connector, std::span<const ConnectorSetting> settings) override;
    int ReleaseConnector(int32_t connector) override;

private:
    TqStatus CountUse(int change);
};

/// VID1 to VID4 behind a video switch.
class CBoardPellianQuelt2 final : public CBoardPellianQuelt {
public:
    explicit CBoardPellianQuelt2(ModelPtr model);
};

/// Sixteen inputs on switches and extensions, I/O modules, and a supervisor with a start-up time-out.
class CBoardPellianQuelt3I final : public CBoardPellianQuelt {
public:
    explicit CBoardPellianQuelt3I(ModelPtr model);

    TqStatus GetWatchdogResetsCount(uint32_t& count) override;
    /// 1 to 299 seconds are taken as 300.
    TqStatus SetStartupTimeout(uint32_t seconds) override;
    /// With module 12 fitted, the lines of 0x0F000020 are read at 0x0F000024.
    TqStatus GetInputInterruptSource(uint32_t line, InterruptSource& source) override;

private:
    TqStatus InitializeModules() override;

    bool hasModule12_ = false;
};

/// Four chips with four inputs each, and a watchdog.
class CBoardPellianOmbrel final : public CBoardPellianQuelt {
public:
    explicit CBoardPellianOmbrel(ModelPtr model);

    TqStatus GetWatchdogResetsCount(uint32_t& count) override;
    TqStatus SetStartupTimeout(uint32_t seconds) override;

private:
    bool KeepsPciDevice() const override { return false; }
};

/// Four inputs on one chip.
class CBoardKibbet4 final : public CBoardPellianQuelt {
public:
    explicit CBoardKibbet4(ModelPtr model);
};

/// Four chips, S-video on each, and a PSoC with four trigger inputs and a watchdog, whose program the
/// library brings up to date from jask.hfm.
class CBoardPellianJask final : public CBoardPellianQuelt {
public:
    explicit CBoardPellianJask(ModelPtr model);

    TqStatus InitializeCard(uint32_t card, CFilterDevice& filter) override;
    TqStatus GetApplicationTimeout(uint32_t& seconds) override;
    TqStatus GetWatchdogResetsCount(uint32_t& count) override;
    TqStatus ConfigureTriggerInput(uint32_t line, uint32_t style, uint32_t filter) override;

private:
    TqStatus GetInputLineState(CParameter& states, uint32_t line) override;
    /// A file that cannot be opened is no failure: the card keeps the program that it has, and the log says
    /// so. What is wrong with a file that is refused goes to the log too.
    TqStatus ProgramHfm();
};

} // namespace Driver
