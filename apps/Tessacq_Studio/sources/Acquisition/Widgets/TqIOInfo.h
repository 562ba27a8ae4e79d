// The general-purpose I/O lines of one board, as its driver describes them.
#pragma once

#include "Acquisition/ObjectHandler.h"

#include <wx/dynarray.h>
#include <wx/string.h>

#include <memory>
#include <string>
#include <vector>

namespace Zendrel::TessacqStudio::Acquisition {

/// The lines of one side of a board that one connector carries, by I/O line index (from 1), in the
/// order in which they were found. Every text is read from the driver when it is asked for.
///
/// Valid only while the TqIOInfo that made it lives. GUI thread only.
class TqConnectorInfo : public wxArrayInt {
public:
    /// `handler` is the owning model; it is borrowed.
    TqConnectorInfo(const wxString& name, bool isInput, const ObjectHandler* handler);

    /// Element `line` of the collection `baseId`, as text; empty when the driver refuses it.
    std::string GetCollectionValue(TqParamId baseId, int line) const;
    std::string GetPinName(int line) const;
    std::string GetFunction(int line) const;
    std::string GetState(int line) const;
    /// Whether the line works as an input: never on the output side.
    bool IsInput(int line) const;
    /// Whether the line works as an output: never on the input side.
    bool IsOutput(int line) const;
    /// Whether the line's function forbids configuring it. A refused read counts as read-only.
    bool IsReadOnly(int line) const;

    std::string name;
    bool isInput;
    const ObjectHandler* handler;
};

/// Owns its connectors.
using ArrayOfTqConnectorInfo = std::vector<std::unique_ptr<TqConnectorInfo>>;

/// The input lines or the output lines of one board, grouped by connector. The board object is the
/// binding's and is never deleted here. GUI thread only.
class TqIOInfo : public ObjectHandler {
public:
    /// Reads the lines at once. Throws the binding's exception when no board has `driverIndex`.
    TqIOInfo(int driverIndex, bool isInput);
    TqIOInfo(const TqIOInfo&) = delete;
    TqIOInfo& operator=(const TqIOInfo&) = delete;

    /// Reads the lines again, from line 1 up to the first that the driver refuses.
    void RebuildConnectorInfo();
    /// Files one line under the connector of its name, which it may create. A refused read drops it.
    void InsertIndexInArray(int line);
    /// Whether the board has event signalling on its lines: it answers element 1 of SetSignal.
    bool IsCameraLinkEventSignalingAvailable() const;

    const ArrayOfTqConnectorInfo& GetConnectors() const { return connectors_; }

    const bool isInput;

private:
    ArrayOfTqConnectorInfo connectors_;
};

} // namespace Zendrel::TessacqStudio::Acquisition
