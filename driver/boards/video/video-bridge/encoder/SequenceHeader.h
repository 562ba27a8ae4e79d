#pragma once

#include "BitWriter.h"
#include "CommandProgram.h"
#include "EncoderSettings.h"

namespace Talvo {

/// The header that opens an MPEG-1, MPEG-2 or MPEG-4 stream; nothing for other codecs.
void PutSequenceHeader(BitWriter& writer, const EncoderSettings& settings, TimeBase timeBase);

/// The stream's time base and, when the settings ask for it, the header as register writes.
void AppendSequenceHeaderLines(CommandProgram& program, const EncoderSettings& settings, TimeBase timeBase);

} // namespace Talvo
