#pragma once

#include "CommandProgram.h"
#include "EncoderSettings.h"
#include "PictureTemplates.h"

namespace Talvo {

/// Whether the frame rate and the rate words are ones that AppendRateControlLines can work with.
bool AreRatesValid(const EncoderSettings& settings);

/// The six lines that start the encoder's rate control. It also needs the sizes of the templates,
/// which it sends in place of the pictures that it drops.
void AppendRateControlLines(CommandProgram& program, const EncoderSettings& settings,
                            const TemplateSizes& sizes, const TemplateSizes& secondSizes);

} // namespace Talvo
