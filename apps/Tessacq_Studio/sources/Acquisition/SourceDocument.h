#pragma once

#include <xercesc/dom/DOMDocument.hpp>

namespace Zendrel::TessacqStudio::Acquisition {

/// The document in which a source is saved, as the source's node sees it.
class SourceDocument {
public:
    virtual xercesc::DOMDocument* GetDOMDocument() const = 0;
    /// Notes that the document differs from its file.
    virtual void SetModified() = 0;

protected:
    ~SourceDocument() = default;
};

} // namespace Zendrel::TessacqStudio::Acquisition
