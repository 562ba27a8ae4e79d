#include "Acquisition/ElementNode.h"

#include "Tools/ElementNode.h"
#include "Tools/Text.h"
#include "Tools/XMLDocumentBase.h"
#include "Tools/XMLText.h"

#include <xercesc/dom/DOMException.hpp>

namespace Zendrel::TessacqStudio::Acquisition {

namespace {

using Tools::FromWx;
using Tools::ToWx;
using Tools::ToXml;

/// Ids are compared as the texts that InsertParamNode writes.
bool HasParamId(const xercesc::DOMElement* param, TqParamId id)
{
    return Tools::FromXml(param->getAttribute(u"paramid")) == std::to_string(id);
}

} // namespace

bool ElementNode::RetrieveTextNode(const Element* element, xercesc::DOMText*& text)
{
    return Tools::ElementNode::RetrieveTextNode(element, text);
}

bool ElementNode::GetTextValue(const Element* element, wxString& value)
{
    std::string text;
    if (!Tools::ElementNode::GetTextValue(element, text))
        return false;
    value = ToWx(text);
    return true;
}

void ElementNode::SetTextValue(Element* element, const wxString& value) const
{
    const Tools::XMLText data = ToXml(FromWx(value));
    try {
        if (xercesc::DOMText* text = nullptr; RetrieveTextNode(element, text))
            text->setData(data.c_str());
        else if (document_)
            element->insertBefore(document_->createTextNode(data.c_str()), element->getFirstChild());
    } catch (const xercesc::DOMException&) {
        // A read-only or foreign element keeps its text.
    }
}

bool ElementNode::GetAttributeValue(const Element* element, const wxString& name, wxString& value)
{
    std::string text;
    Tools::ElementNode::GetAttributeValue(element, FromWx(name), text);
    value = ToWx(text);
    return true;
}

bool ElementNode::CompareNodeName(const Element* element, const wxString& name)
{
    return Tools::ElementNode::CompareNodeName(element, FromWx(name));
}

bool ElementNode::CompareNodeName(const Element* element, const wxArrayString& names)
{
    return names.Index(ToWx(Tools::FromXml(element->getNodeName()))) != wxNOT_FOUND;
}

bool ElementNode::RetrieveElementNode(const Element* parent, Element*& found, const wxArrayString& names,
                                      int index)
{
    Tools::ElementNode::Names tags;
    for (const wxString& name : names)
        tags.Add(FromWx(name));
    return Tools::ElementNode::RetrieveElementNode(parent, found, tags, index);
}

bool ElementNode::RetrieveElementNode(const Element* parent, Element*& found, const char* name, int index)
{
    return Tools::ElementNode::RetrieveElementNode(parent, found, std::string(name ? name : ""), index);
}

ElementNode::Element* ElementNode::InsertParamNode(Element* parent, TqParamId id, const wxString& name,
                                                   const wxString& value) const
{
    if (!document_)
        return nullptr;
    Element* param = nullptr;
    try {
        param = document_->createElement(u"param");
        parent->appendChild(param);
        param->setAttribute(u"name", ToXml(FromWx(name)).c_str());
        param->setAttribute(u"paramid", ToXml(std::to_string(id)).c_str());
        SetTextValue(param, value);
    } catch (const xercesc::DOMException&) {
        // The caller gets what was made so far.
    }
    return param;
}

bool ElementNode::RetrieveParamNode(const Element* parent, Element*& found, TqParamId id)
{
    for (found = parent->getFirstElementChild(); found; found = found->getNextElementSibling()) {
        if (CompareNodeName(found, "param") && HasParamId(found, id))
            return true;
    }
    return false;
}

bool ElementNode::RetrieveLastParamNodeOnly(const Element* parent, Element*& found, TqParamId id)
{
    if (RetrieveElementNode(parent, found, "param", kLast) && !HasParamId(found, id))
        found = nullptr;
    return found != nullptr;
}

bool ElementNode::GetParamValue(const Element* parent, const wxString& name, wxString& value)
{
    std::string text;
    const bool found = Tools::ElementNode::GetParamValue(parent, FromWx(name), text);
    value = ToWx(text);
    return found;
}

bool ElementNode::GetParamValue(const Element* parent, TqParamId id, wxString& value)
{
    value.clear();
    Element* param = nullptr;
    return RetrieveParamNode(parent, param, id) && GetTextValue(param, value);
}

void ElementNode::RemoveIgnorableWhiteSpace(xercesc::DOMNode* node) const
{
    Tools::XMLDocumentBase::RemoveIgnorableWhiteSpace(node ? node : document_);
}

} // namespace Zendrel::TessacqStudio::Acquisition
