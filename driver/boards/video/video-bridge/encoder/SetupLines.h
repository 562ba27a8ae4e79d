// The parts of the command program that load the settings into the encoder's registers and memories.
#pragma once

#include "CommandProgram.h"
#include "EncoderSettings.h"

namespace Talvo {

/// Loads the scheduler's microcode, given as the words of the SCH_SRAM fragment.
void AppendSchedulerLines(CommandProgram& program, std::span<const uint16_t> words);

void AppendVideoInputLine(CommandProgram& program, const FixedConfigRecord& fixed);

/// Loads the GPIO_SRAM fragment, patched with the quantisers and followed by the DC scalers.
/// A fragment of another length than 132 words adds nothing.
void AppendGpioBlock(CommandProgram& program, const EncoderSettings& settings,
                     std::span<const uint16_t> words);

/// The five register lines that set up the coding pipeline.
void AppendEncoderSetupLines(CommandProgram& program, const EncoderSettings& settings);

/// Tells the encoder how to spread 48 kHz audio over the video frames.
void AppendAudioLine(CommandProgram& program, const EncoderSettings& settings);

} // namespace Talvo
