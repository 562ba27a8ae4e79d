#pragma once

#include "protocol/GenericRequests.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Testing {

struct __attribute__((visibility("default"))) RecordedRequest {
    std::string device;
    uint32_t code;
    std::vector<uint8_t> input;
    std::vector<uint8_t> output; ///< as the caller handed it over

    std::vector<uint32_t> InputWords() const;
    std::vector<uint32_t> OutputWords() const;
};

/// Stands behind the device files of this process while it lives, and records every request but the
/// waits for events. It serves the generic requests much as a core would: event lists, buffers, surface
/// states, transfers (numbered from 0) and one cluster. Anything else succeeds and leaves the output
/// alone. Any thread may call.
class __attribute__((visibility("default"))) RecordingHost {
public:
    /// Answers the result of the ioctl, or nothing to leave the request to the host. May call the host.
    using Handler =
        std::function<std::optional<int>(const RecordedRequest& request, std::span<uint8_t> output)>;

    /// Sets TESSACQ_DEVICE_HOST until the object goes. Only the listed paths can be opened.
    explicit RecordingHost(std::vector<std::string> devices);
    ~RecordingHost();

    /// Null removes the handler.
    void On(uint32_t code, Handler handler);
    void Refuse(uint32_t code);
    void Answer(uint32_t code, std::vector<uint32_t> words);

    std::vector<RecordedRequest> Requests(uint32_t code) const;
    void ForgetRequests();

    void PostEvent(uint32_t list, KernelEvent event);
    void PostToAllLists(KernelEvent event);

    /// Tells the cluster which surface slot is at each position.
    void SetCluster(std::vector<uint32_t> slots);
    /// Makes the first free surface FILLED, or else the oldest filled one. Answers its position, or -1.
    int FillSurface();

    /// Open devices, event lists, locked buffers and transfers, all together.
    size_t LiveObjectCount() const;

    struct State;

private:
    std::unique_ptr<State> state_;
};

} // namespace Testing
