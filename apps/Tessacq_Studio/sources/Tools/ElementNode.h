#pragma once

#include "core/UtilsVector.h"

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMText.hpp>

#include <string>

namespace Zendrel::TessacqStudio::Tools {

/// Searches the direct children of a DOM element. Names are compared exactly.
class ElementNode {
public:
    using Names = Imavio::Utils::Vector<std::string>;

    /// The index that stands for the last match.
    static constexpr int kLast = -1;

    /// The text that comes before any other kind of child; false and null when there is none.
    static bool RetrieveTextNode(const xercesc::DOMElement* element, xercesc::DOMText*& text);

    static bool CompareNodeName(const xercesc::DOMElement* element, const std::string& name);
    static bool CompareNodeName(const xercesc::DOMElement* element, const Names& names);

    /// The removed nodes stay the document's.
    static void RemoveAllChildren(xercesc::DOMElement* element);

    /// The child at `index` among those with one of the tags; false and null when there is none.
    static bool RetrieveElementNode(const xercesc::DOMElement* element, xercesc::DOMElement*& found,
                                    const Names& names, int index);
    static bool RetrieveElementNode(const xercesc::DOMElement* element, xercesc::DOMElement*& found,
                                    const std::string& name, int index);

    /// The first child with the tag whose attribute "name" is `name`. An empty name matches none.
    static bool RetrieveElementNodeByName(const xercesc::DOMElement* element, xercesc::DOMElement*& found,
                                          const std::string& tag, const std::string& name);

    /// False, with an empty `value`, when the attribute is absent or empty.
    static bool GetAttributeValue(const xercesc::DOMElement* element, const std::string& attribute,
                                  std::string& value);

    /// The text that RetrieveTextNode finds. On false `value` is left alone.
    static bool GetTextValue(const xercesc::DOMElement* element, std::string& value);

    /// The text of the first "param" child of that name. On false `value` is empty.
    static bool GetParamValue(const xercesc::DOMElement* element, const std::string& name,
                              std::string& value);

protected:
    /// For a derived reader, which stores here what it parsed and releases it.
    xercesc::DOMDocument* document_ = nullptr;
};

} // namespace Zendrel::TessacqStudio::Tools
