#pragma once

#include "Acquisition/Source.h"
#include "core/UtilsVector.h"

#include <string>
#include <vector>

namespace Zendrel::TessacqStudio::Acquisition {

class ObjectHandler;

/// What a camera source is made from.
struct CameraSourceCreationInfo {
    void ResetValues() { *this = {}; }
    const std::string& GetCamFile() const { return camFile_; }

    /// The board's driver index, looked up by its identifier unless already known; -1 without a match.
    int GetValidDriverIndex();
    /// A handler on the board that does not own it. Throws when there is no such board.
    ObjectHandler GetBoard();
    /// Whether the board is a colour line-scan board; false when it cannot be asked.
    bool IsTintara();
    /// The names of the board's connectors. Throws when there is no such board.
    std::vector<std::string> RetrieveConnectorArray();

    /// A standard-video camera, as opposed to an industrial one.
    bool video_ = false;
    /// Asks the shell for one source on each connector of the board.
    bool allConnectors_ = false;
    int driverIndex_ = -1;
    std::string boardIdentifier_;
    std::string connector_;
    std::string colorFormat_;
    std::string camFile_;
    /// Empty leaves the board's topology as it is.
    std::string boardTopology_;
    /// Empty lets the source name itself.
    std::string name_;
    /// Set by the source factory when the creation fails.
    std::string errorText_;
};

/// Describes a camera source or a set of image files, as `type_` says.
struct SourceCreationInfo : CameraSourceCreationInfo {
    void ResetValues() { *this = {}; }

    Imavio::Utils::Vector<std::string> fileNames_;
    SourceType::Type type_ = SourceType::Camera;
};

} // namespace Zendrel::TessacqStudio::Acquisition
