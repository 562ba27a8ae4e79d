#pragma once

namespace Sim {

/// The levels that a bridge drives to a serial memory.
struct SerialPins {
    bool chipSelect = false;
    bool clock = false;
    bool dataIn = false;
};

/// A chip on a bridge's serial pins.
class SerialDevice {
public:
    virtual ~SerialDevice() = default;

    /// May be called when nothing has changed.
    virtual void SetPins(const SerialPins& pins) = 0;
    virtual bool DataOut() const = 0;
};

} // namespace Sim
