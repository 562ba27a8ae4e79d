// The image programs of the first-generation Corvex boards: chains of descriptors that tell DMA
// channel 0 of the bridge where each byte of a frame goes.
#pragma once

#include "corvex/first/ImageTransfer.h"
#include "protocol/FirstCorvexRequests.h"

namespace Corvex::FirstGeneration {

/// What every program needs besides its request. Process context; each descriptor is written once,
/// when its successor is known.
struct ProgramTarget {
    CImageTransfer& transfer;
    uint32_t scratchBusAddress; ///< where bytes that are not kept go
    bool roundsWidthToFour;     ///< a variant-1 Tarn rounds the stored width to 4 bytes, others to 8
};

/// One of the Tarn's and Dravo's programs, chosen by the request. False when the build fails; the
/// descriptors written so far stay with the transfer.
bool BuildImageProgram(const ProgramTarget& target,
                       const Protocol::FirstCorvex::ImageProgramRequest& request);
/// The Tintara's program for a streamed frame.
bool BuildStreamProgram(const ProgramTarget& target,
                        const Protocol::FirstCorvex::ImageProgramRequest& request);
/// The Dravo's window programs; with a buffer-state index of -1 every byte goes to the scratch page.
bool BuildWindowProgram(const ProgramTarget& target,
                        const Protocol::FirstCorvex::WindowProgramRequest& request,
                        const Protocol::FirstCorvex::WindowRecord* windows);

} // namespace Corvex::FirstGeneration
