#pragma once

#include "support/sim/SimulatedSystem.h"
#include "tessacq.h"
#include "tessacq_params.h"

namespace Testing {

/// A board, channel or surface, with its parameters by name ("Name" or "Name:3").
/// All but TrySet throw when the library refuses.
class ApiObject {
public:
    explicit ApiObject(TqHandle handle) : handle_(handle) {}

    TqHandle Handle() const { return handle_; }

    TqStatus TrySet(const std::string& name, int32_t value) const;
    TqStatus TrySet(const std::string& name, const std::string& value) const;
    void Set(const std::string& name, int32_t value) const;
    void Set(const std::string& name, const std::string& value) const;

    int32_t Int(const std::string& name) const;
    std::string Text(const std::string& name) const;
    const uint8_t* Pointer(const std::string& name) const;

private:
    TqHandle handle_;
};

/// Throws unless the status is TQ_OK.
void Require(TqStatus status, const std::string& what);

/// A simulated machine with the driver open on it. Declare it before the channels that use it.
class OpenSystem : public SimulatedSystem {
public:
    /// `prepare` may change the machine before the driver meets it.
    explicit OpenSystem(const std::vector<std::string>& boards,
                        Sim::Clock::Mode mode = Sim::Clock::Mode::RealTime,
                        const std::function<void(SimulatedMachine&)>& prepare = nullptr);
    ~OpenSystem() { TqCloseDriver(); }

    static ApiObject Board(uint32_t driverIndex = 0) { return ApiObject(TQ_BOARD + driverIndex); }
};

} // namespace Testing
