// The signals of the records that the cores post to an event list, and that the library reads back.
#pragma once

#include <stdint.h>

namespace Protocol {

/// `KernelEvent::signal`. Each family posts the signals that its boards report; the values that go with
/// a signal are the family's, and are given here where the families agree.
enum KernelSignal : uint32_t {
    kEventStartOfFrame = 0,
    /// value: the position of the surface, or none of the cluster's for a lost frame
    kEventSurfaceFilled = 1,
    kEventLastFrame = 2,
    kEventOverrun = 4, ///< value: the grabber's counter, where the board has one
    kEventEndOfFrame = 6,
    kEventTriggerViolation = 7,
    kEventTrigger = 8, ///< the grabber was armed, or a trigger started the exposure
    kEventLineStatus = 9,
    /// a time-out or a failure of the acquisition; value: what the family reports
    kEventFailure = 10,
    /// about a connector or an input: a release asked for, a release done, a change of settings
    kEventConnector = 11,
    kEventEndOfActivity = 12,
    kEventRelease = 13,
    kEventPanic = 14, ///< the board stopped the grabber on its own
    kEventEndOfSequence = 15,
    kEventStartOfSequence = 16,
    kEventIoLine = 17,    ///< value: the line; value2: what happened to it
    kEventAuxiliary = 18, ///< value: the bits that the board's auxiliary event register gathered
    /// value: the bits that the board's line event register gathered, a byte for each hardware line
    kEventLines = 19,
};

/// Signals are below this; an event list counts each one apart.
constexpr uint32_t kKernelSignalCount = 20;

} // namespace Protocol
