#pragma once

#include "protocol/LogReader.h"

#include <optional>
#include <string>

namespace Zendrel::TessacqStudio::Acquisition {

/// What the driver wrote to its log, from this process, while one of our calls ran. A refusal gives only
/// its status; the log has the reason, such as the line of a camera file that the board does not take.
/// Made before the call, on the thread that makes it.
class DriverReasons {
public:
    /// Notes where the driver's log ends now. Without a log, there is nothing to tell later.
    DriverReasons();

    /// The lines added since, one a line, without their time and process and without the lines that
    /// only restate a refused set. Empty when there are none or the log cannot be read, and when it grew
    /// by more than the reader takes. Waits for nothing but the reading of a regular file.
    std::string Read() const;

private:
    std::optional<Protocol::LogReader> log_;
};

} // namespace Zendrel::TessacqStudio::Acquisition
