#include "Tools/ElementNode.h"

#include "Tools/XMLText.h"

namespace Zendrel::TessacqStudio::Tools {

using namespace xercesc;

namespace {

/// An absent attribute "name" counts as empty.
DOMElement* FindNamedChild(const DOMElement* element, const std::string& tag, const std::string& name)
{
    for (DOMElement* child = element->getFirstElementChild(); child; child = child->getNextElementSibling()) {
        std::string childName;
        ElementNode::GetAttributeValue(child, "name", childName);
        if (ElementNode::CompareNodeName(child, tag) && childName == name)
            return child;
    }
    return nullptr;
}

} // namespace

bool ElementNode::RetrieveTextNode(const DOMElement* element, DOMText*& text)
{
    text = nullptr;
    for (DOMNode* child = element->getFirstChild(); child; child = child->getNextSibling()) {
        if (child->getNodeType() != DOMNode::TEXT_NODE)
            return false;
        if (!static_cast<DOMText*>(child)->isIgnorableWhitespace()) {
            text = static_cast<DOMText*>(child);
            return true;
        }
    }
    return false;
}

bool ElementNode::CompareNodeName(const DOMElement* element, const std::string& name)
{
    return FromXml(element->getNodeName()) == name;
}

bool ElementNode::CompareNodeName(const DOMElement* element, const Names& names)
{
    for (int i = 0; i < names.NbItems(); ++i) {
        if (CompareNodeName(element, names[i]))
            return true;
    }
    return false;
}

void ElementNode::RemoveAllChildren(DOMElement* element)
{
    while (element->hasChildNodes())
        element->removeChild(element->getFirstChild());
}

bool ElementNode::RetrieveElementNode(const DOMElement* element, DOMElement*& found, const Names& names,
                                      int index)
{
    DOMElement* last = nullptr;
    int position = 0;
    for (DOMElement* child = element->getFirstElementChild(); child; child = child->getNextElementSibling()) {
        if (!CompareNodeName(child, names))
            continue;
        if (position++ == index) {
            found = child;
            return true;
        }
        last = child;
    }
    found = index == kLast ? last : nullptr;
    return found != nullptr;
}

bool ElementNode::RetrieveElementNode(const DOMElement* element, DOMElement*& found, const std::string& name,
                                      int index)
{
    Names names;
    names.Add(name);
    return RetrieveElementNode(element, found, names, index);
}

bool ElementNode::RetrieveElementNodeByName(const DOMElement* element, DOMElement*& found,
                                            const std::string& tag, const std::string& name)
{
    found = name.empty() ? nullptr : FindNamedChild(element, tag, name);
    return found != nullptr;
}

bool ElementNode::GetAttributeValue(const DOMElement* element, const std::string& attribute,
                                    std::string& value)
{
    value = FromXml(element->getAttribute(ToXml(attribute).c_str()));
    return !value.empty();
}

bool ElementNode::GetTextValue(const DOMElement* element, std::string& value)
{
    DOMText* text = nullptr;
    if (!RetrieveTextNode(element, text))
        return false;
    value = FromXml(text->getNodeValue());
    return true;
}

bool ElementNode::GetParamValue(const DOMElement* element, const std::string& name, std::string& value)
{
    const DOMElement* param = FindNamedChild(element, "param", name);
    value.clear();
    return param && GetTextValue(param, value);
}

} // namespace Zendrel::TessacqStudio::Tools
