#pragma once

#include "binding/TessacqObject.h"

namespace Zendrel::Tessacq {

/// An image buffer of the driver. The wrapper leaves a key in the surface's context, by which a signal
/// that names the surface finds the wrapper again.
class Surface : public TessacqObject {
public:
    /// Creates a driver surface, and owns it.
    Surface();
    /// Wraps a surface that the driver or a channel owns.
    explicit Surface(TqHandle handle);
    ~Surface() override;

    void Delete() override;

    /// Keeps the driver from refilling the surface until Free.
    void Reserve();
    void Free();

    /// The living wrapper that a surface's context names, or null. Any thread may call it.
    static Surface* FromContext(int context);

private:
    void Enrol();
    void Withdraw();

    const bool owned_;
    int context_ = 0;
};

} // namespace Zendrel::Tessacq
