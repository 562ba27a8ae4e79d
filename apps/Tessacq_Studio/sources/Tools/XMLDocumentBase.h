#pragma once

#include <xercesc/dom/DOMDocument.hpp>

#include <memory>
#include <string>

namespace Zendrel::TessacqStudio::Tools {

struct XMLReleaser {
    template <typename T>
    void operator()(T* object) const
    {
        object->release();
    }
};

/// Owns a document, or another object that the XML library wants back through release().
template <typename T>
using XMLOwner = std::unique_ptr<T, XMLReleaser>;

/// Reads and writes whole documents. The XML library must be initialised.
class XMLDocumentBase {
public:
    /// False when the file cannot be read or is not well-formed. Whatever was parsed, if only a part,
    /// is stored in `document`, which the caller then releases; when nothing was, `document` is left
    /// alone. No external entity or DTD is loaded.
    static bool ParseFile(const std::string& path, xercesc::DOMDocument*& document);

    /// Writes the document as it is, without indentation. On false the old file is left whole.
    static bool Save(const std::string& path, const xercesc::DOMDocument* document);

    /// Removes, at every depth, the text nodes that the parser marked as ignorable. Accepts null.
    static void RemoveIgnorableWhiteSpace(xercesc::DOMNode* node);
};

} // namespace Zendrel::TessacqStudio::Tools
