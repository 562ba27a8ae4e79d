// What a core tells the framework's module entry points about itself.
#pragma once

#include "framework/BoardDevice.h"

namespace Framework {

constexpr char kDriverVersion[] = "4.6.0.17";

struct CoreDescription {
    const char* driverName;    ///< names the device, its objects and the /proc entry
    const char* loadMessage;   ///< whole, with its line feed
    const char* unloadMessage; ///< likewise
    const char* procBanner;    ///< what stands before the version, without the blank
    /// Answers `new (NonPagedPool, index, driverName) Board(...)`.
    CBoardDevice* (*createDevice)(uint32_t index);
    /// When set, a call on a serial-port minor prints this and is refused.
    const char* noSerialPortMessage = nullptr;
};

/// The usual `createDevice`: a board of class `Board`, named after `name`.
template <class Board, const char* name>
CBoardDevice* CreateBoard(uint32_t index)
{
    return new (NonPagedPool, index, name) Board;
}

/// A `createDevice` that hands a family's own factory the core's record of its board.
template <const auto& build, auto create>
CBoardDevice* CreateFromBuild(uint32_t index)
{
    return create(build, index);
}

/// Each core defines this once.
extern const CoreDescription kCore;

} // namespace Framework
