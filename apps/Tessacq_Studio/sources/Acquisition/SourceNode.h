#pragma once

#include "Acquisition/ElementNode.h"
#include "Acquisition/ParameterUpdateInfo.h"
#include "Acquisition/Tessacq_Parameter.h"
#include "Tools/ObserverDP.h"

#include <map>
#include <string>
#include <vector>

namespace Zendrel::TessacqStudio::Acquisition {

class SourceDocument;

/// The "source" element of an open source. It logs every change of a parameter under "parameters", to
/// be replayed in order when the source is opened again, and passes the change on to its observers.
///
/// An element without "config" or "parameters" records nothing. GUI thread only.
class SourceNode : public ElementNode, public Tools::Observer, public Tools::Broadcaster {
public:
    /// All three are borrowed. `parent` is the document's root or a "sourcegroup".
    SourceNode(Element* parent, Element* source, SourceDocument* sourceDocument);
    virtual ~SourceNode() = default;

    Element* GetParentElement() const { return parent_; }
    Element* GetSourceElement() const { return source_; }

    void SetStateToOpened();
    /// The name under which the source is listed.
    void SetName(const std::string& name);
    void RemoveState();

    using Observer::Update;
    /// Records the value that `origin`, null or a ParameterChangeOrigin, has just written. The
    /// observers are told of `origin` itself; one that throws is dropped.
    void Update(Broadcaster* origin) override;
    /// Records a value. The observers are told of this node.
    void Update(const ParameterUpdateInfo& info);
    /// Records scalar values. Repeated for the same parameters, as in a drag, it overwrites its records.
    void Update(const std::vector<ParameterUpdateInfo>& updates);

    /// Queues a parameter whose value is to be recorded.
    void ModifyParam(const ObjectHandler* handler, TqParamId id, bool collectionMode);
    /// Records the queued parameters as the driver has them now. One that the source was created with
    /// is rewritten under "config", and only with `overwrite`.
    void ApplyChanges(bool overwrite);
    void DiscardChanges() { pendingChanges_.clear(); }

private:
    Element* FindSection(const char* name) const;
    void RecordChange(Tessacq_Parameter& parameter, Element* container, bool lastOnly);
    void SetParamValue(Element* container, TqParamId id, const std::string& name, const std::string& value,
                       bool lastOnly);
    void SetCollectionValue(Element* container, TqParamId id, const std::string& name, unsigned elementCount,
                            const std::string& value, bool lastOnly);
    bool IsSameUpdate(const std::vector<ParameterUpdateInfo>& updates) const;
    void ForwardToObservers(Broadcaster* origin);

    Element* const parent_;
    Element* const source_;
    SourceDocument* const sourceDocument_;
    std::vector<Tessacq_Parameter> pendingChanges_;
    /// What the latest change wrote, if that was a list of values.
    std::map<TqParamId, Element*> lastVectorUpdate_;
};

} // namespace Zendrel::TessacqStudio::Acquisition
