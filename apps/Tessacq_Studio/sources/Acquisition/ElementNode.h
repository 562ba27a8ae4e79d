#pragma once

#include "tessacq.h"

#include <wx/arrstr.h>
#include <wx/string.h>
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMText.hpp>

namespace Zendrel::TessacqStudio::Acquisition {

/// Finds, reads and appends the elements of a saved source. Only direct children are searched, names
/// are compared exactly, and nothing throws. A finder that answers false leaves its output null.
class ElementNode {
public:
    using Element = xercesc::DOMElement;

    /// The index that stands for the last match.
    static constexpr int kLast = -1;

    /// The text that comes before any other kind of child.
    static bool RetrieveTextNode(const Element* element, xercesc::DOMText*& text);
    /// That text, verbatim. On false `value` is left alone.
    static bool GetTextValue(const Element* element, wxString& value);
    /// An absent attribute reads as empty. Always answers true.
    static bool GetAttributeValue(const Element* element, const wxString& name, wxString& value);

    static bool CompareNodeName(const Element* element, const wxString& name);
    static bool CompareNodeName(const Element* element, const wxArrayString& names);
    /// The child at `index` among those with one of the names.
    static bool RetrieveElementNode(const Element* parent, Element*& found, const wxArrayString& names,
                                    int index);
    static bool RetrieveElementNode(const Element* parent, Element*& found, const char* name, int index);

    /// Appends a "param" element; null without a document.
    Element* InsertParamNode(Element* parent, TqParamId id, const wxString& name,
                             const wxString& value) const;
    /// The first "param" with this id.
    static bool RetrieveParamNode(const Element* parent, Element*& found, TqParamId id);
    /// The last "param", provided that it has this id.
    static bool RetrieveLastParamNodeOnly(const Element* parent, Element*& found, TqParamId id);
    /// The text of the first "param" with this name or id. On false `value` is empty.
    static bool GetParamValue(const Element* parent, const wxString& name, wxString& value);
    static bool GetParamValue(const Element* parent, TqParamId id, wxString& value);

    /// Removes, at every depth, the text that the parser marked as ignorable. Null means the document.
    void RemoveIgnorableWhiteSpace(xercesc::DOMNode* node) const;

protected:
    /// Makes `value` the element's text, also when it had none.
    void SetTextValue(Element* element, const wxString& value) const;

    /// Where new nodes are created. The derived class sets it.
    xercesc::DOMDocument* document_ = nullptr;
};

} // namespace Zendrel::TessacqStudio::Acquisition
