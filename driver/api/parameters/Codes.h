// Sending the codes of a model to a board. Hold the lock of the parameter manager throughout.
#pragma once

#include "api/parameters/ParameterManager.h"

namespace Driver {

/// Where the words of codes go.
class QelCamWriter {
public:
    virtual ~QelCamWriter() = default;

    virtual TqStatus WriteCommands(std::span<const uint32_t> words) = 0;
    /// Writes the words of a sequence.
    virtual TqStatus WriteRegisterBlock(std::span<const uint32_t> words) = 0;
    /// Blocks until the board has carried out what it was sent.
    virtual TqStatus WaitCommandsDone() = 0;
};

enum class CodeFilter { All, DirtyOnly };

/// Runs the enabled codes of `set` in model order, marks them clean and observes their delays. Stops at
/// the first failure. A null set is empty. `waitForGrabber` serves the delay "grabber", where there is one.
TqStatus ApplyCodeSet(CParameterManager& parameters, const CQPXSet* set, CodeFilter filter,
                      QelCamWriter& board, const std::function<TqStatus()>& waitForGrabber = nullptr);

/// Expands every code of the named set, one after another. Answers the word count, or -1 on failure.
int ExpandCodeSet(const CParameterManager& parameters, std::string_view setName, std::span<uint32_t> buffer);

} // namespace Driver
