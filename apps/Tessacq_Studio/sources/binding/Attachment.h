#pragma once

namespace Zendrel::Tessacq {

/// Data that a client hangs on an object of the binding, and that is released with the object.
struct Attachment {
    Attachment() = default;
    /// Calls `release`, when both members are set, under the image library's destructor lock.
    ~Attachment();
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

    void* data = nullptr;
    void (*release)(void* data) = nullptr;
};

} // namespace Zendrel::Tessacq
