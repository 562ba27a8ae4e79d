#include "Environment/UserSourcesDocument.h"

#include "Acquisition/ObjectHandler.h"
#include "Acquisition/SourceNode.h"
#include "Acquisition/SystemConfig.h"
#include "Acquisition/Tessacq_Parameter.h"
#include "Environment/Configuration.h"
#include "Tools/Text.h"
#include "Tools/XMLDocumentBase.h"
#include "Tools/XMLText.h"
#include "binding/BoardList.h"
#include "core/Exception.h"
#include "tessacq_params.h"

#include <wx/filefn.h>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/XMLException.hpp>

namespace Zendrel::TessacqStudio::Environment {

using Acquisition::ObjectHandler;
using Tools::FromWx;
using Tools::FromXml;
using Tools::ToWx;
using Tools::ToXml;
using Element = Acquisition::ElementNode::Element;

namespace {

/// The file of an older studio, which is read once and then replaced.
constexpr char kLegacyFileMark[] = "RedazeRuzoro.qvs";
constexpr char16_t kComment[] = u"!! PLEASE DO NOT EDIT - This file has been automatically generated !!";

wxArrayString EntryTags()
{
    wxArrayString tags;
    tags.Add("source");
    tags.Add("sourcegroup");
    return tags;
}

wxString Attribute(const Element* element, const char16_t* name)
{
    return ToWx(FromXml(element->getAttribute(name)));
}

bool IsOpened(const Element* source)
{
    return Attribute(source, u"state") == "opened";
}

/// "<camera file> on <board> (<connector>)", the camera file without folder and without extensions.
std::string MakeSourceName(const std::string& camFile, const std::string& board, const std::string& connector)
{
    std::string base = camFile.substr(camFile.find_last_of('/') + 1);
    base = base.substr(0, base.find('.'));
    return base + " on " + board + " (" + connector + ")";
}

bool IsWhiteSpace(const XMLCh* text)
{
    for (; text && *text; ++text)
        if (*text != u' ' && *text != u'\t' && *text != u'\r' && *text != u'\n')
            return false;
    return true;
}

} // namespace

UserSourcesDocument::~UserSourcesDocument()
{
    if (document_)
        document_->release();
}

UserSourcesDocument* UserSourcesDocument::GetInstance()
{
    if (!m_pInstance)
        m_pInstance = new UserSourcesDocument;
    return m_pInstance;
}

void UserSourcesDocument::DeleteInstance()
{
    delete m_pInstance;
    m_pInstance = nullptr;
}

Element* UserSourcesDocument::Root() const
{
    return document_ ? document_->getDocumentElement() : nullptr;
}

bool UserSourcesDocument::CreateDocument(const char* rootName, const wxString& name)
{
    try {
        xercesc::DOMImplementation* implementation =
            xercesc::DOMImplementationRegistry::getDOMImplementation(u"Core");
        document_ = implementation->createDocument(nullptr, ToXml(rootName).c_str(), nullptr);
        Element* root = document_->getDocumentElement();
        root->setAttribute(u"name", ToXml(FromWx(name)).c_str());
        root->setAttribute(u"version", ToXml(kStudioVersion).c_str());
        root->appendChild(document_->createComment(kComment));
        return true;
    } catch (const xercesc::DOMException&) {
        ReleaseDocument();
        return false;
    }
}

void UserSourcesDocument::ReleaseDocument()
{
    if (document_)
        document_->release();
    document_ = nullptr;
    m_modified = false;
    m_hasFileName = false;
    m_fileName.clear();
}

bool UserSourcesDocument::ParseFile()
{
    xercesc::DOMDocument* parsed = nullptr;
    const bool ok = Tools::XMLDocumentBase::ParseFile(FromWx(m_fileName), parsed);
    if (parsed) {
        if (document_)
            document_->release();
        document_ = parsed;
    }
    return ok && document_;
}

void UserSourcesDocument::RemoveLayoutWhiteSpace(xercesc::DOMNode* node)
{
    if (!node)
        node = document_;
    if (!node)
        return;
    for (xercesc::DOMNode *child = node->getFirstChild(), *next = nullptr; child; child = next) {
        next = child->getNextSibling();
        if (child->getNodeType() == xercesc::DOMNode::ELEMENT_NODE) {
            if (!CompareNodeName(static_cast<Element*>(child), "param"))
                RemoveLayoutWhiteSpace(child);
        } else if (child->getNodeType() == xercesc::DOMNode::TEXT_NODE &&
                   IsWhiteSpace(child->getNodeValue())) {
            node->removeChild(child)->release();
        }
    }
}

bool UserSourcesDocument::Load(bool force)
{
    if (!ParseFile())
        return false;
    if (!force && Attribute(Root(), u"state") == "opened" && !ConfirmReopen()) {
        ReleaseDocument();
        return false;
    }
    try {
        RemoveLayoutWhiteSpace(nullptr);
    } catch (const xercesc::DOMException&) {
        // Read-only nodes keep their text.
    }
    m_hasFileName = true;
    SetOpenedState();
    RemoveSourcesState();
    Save(false);
    SetMainFrameTitle();
    return true;
}

bool UserSourcesDocument::Save(bool closing)
{
    wxString stored;
    Configuration::RetrieveValue("", "UserSettingsFile", stored, Configuration::User);
    const bool legacy = stored.Contains(kLegacyFileMark);
    if (!document_ || !AskForFileName())
        return false;
    try {
        if (closing)
            RemoveOpenedState();
        else
            SetOpenedState();
    } catch (const xercesc::DOMException&) {
        return false;
    }
    if (!Tools::XMLDocumentBase::Save(FromWx(m_fileName), document_))
        return false;
    m_modified = false;
    if (legacy && stored != m_fileName)
        wxRemoveFile(stored);
    return true;
}

bool UserSourcesDocument::HasSources()
{
    return document_ && RetrieveSourceNode(0, 0);
}

Element* UserSourcesDocument::RetrieveSourceNode(int entry, int member)
{
    Element* root = Root();
    Element* found = nullptr;
    if (!root || !RetrieveElementNode(root, found, EntryTags(), entry))
        return nullptr;
    if (member == kWholeEntry)
        return found;
    if (CompareNodeName(found, "source"))
        return member == 0 ? found : nullptr;
    Element* source = nullptr;
    return RetrieveElementNode(found, source, "source", member) ? source : nullptr;
}

std::unique_ptr<Acquisition::SourceNode> UserSourcesDocument::CreateSourceNode(int entry, int member)
{
    Element* element = RetrieveSourceNode(entry, member);
    if (!element)
        return nullptr;
    return std::make_unique<Acquisition::SourceNode>(static_cast<Element*>(element->getParentNode()), element,
                                                     this);
}

bool UserSourcesDocument::GetSourceInfo(int entry, wxString& name, bool& isGroup, bool& available,
                                        bool& opened)
{
    Element* element = RetrieveSourceNode(entry, kWholeEntry);
    if (!element)
        return false;
    name = Attribute(element, u"name");
    isGroup = CompareNodeName(element, "sourcegroup");
    Element* first = element;
    if (isGroup && !RetrieveElementNode(element, first, "source", 0))
        return false;
    Element* config = nullptr;
    if (!RetrieveElementNode(first, config, "config", 0))
        return false;
    wxString boardIdentifier;
    GetParamValue(config, "BoardIdentifier", boardIdentifier);
    opened = false;
    if (isGroup) {
        for (Element* member = element->getFirstElementChild(); member && !opened;
             member = member->getNextElementSibling())
            opened = CompareNodeName(member, "source") && IsOpened(member);
    } else {
        opened = IsOpened(element);
    }
    const Acquisition::SystemConfig* system = Acquisition::SystemConfig::GetInstance();
    available = system && system->GetDriverIndex(boardIdentifier) != -1;
    return true;
}

bool UserSourcesDocument::RenameSource(int entry, const wxString& newName)
{
    Element* element = RetrieveSourceNode(entry, kWholeEntry);
    wxString name;
    bool isGroup = false, available = false, opened = false;
    if (!element || !GetSourceInfo(entry, name, isGroup, available, opened))
        return false;
    try {
        element->setAttribute(u"name", ToXml(FromWx(newName)).c_str());
        if (isGroup) {
            for (Element* member = element->getFirstElementChild(); member;
                 member = member->getNextElementSibling()) {
                if (!CompareNodeName(member, "source"))
                    continue;
                const wxString old = Attribute(member, u"name");
                const int p = old.Find('(', true);
                if (p > 0) {
                    const wxString renamed = newName + old.Right(old.length() - p + 1);
                    member->setAttribute(u"name", ToXml(FromWx(renamed)).c_str());
                }
            }
        }
    } catch (const xercesc::DOMException&) {
        return false;
    }
    m_modified = true;
    return true;
}

bool UserSourcesDocument::DeleteSource(int entry)
{
    Element* element = RetrieveSourceNode(entry, kWholeEntry);
    if (!element)
        return false;
    Root()->removeChild(element)->release();
    m_modified = true;
    return true;
}

bool UserSourcesDocument::AddSource(const ObjectHandler* channel, bool composite)
{
    if (!Root())
        return false;
    m_modified = true;
    Element* last = Root()->getLastElementChild();
    if (InsertSource(Root(), channel, composite, true, ""))
        return true;
    // A half-written entry would be taken for the source, or hide an older one from entry -1.
    if (Element* added = Root()->getLastElementChild(); added && added != last)
        Root()->removeChild(added)->release();
    return false;
}

bool UserSourcesDocument::AddSourceGroup(const ObjectHandler* board, const ObjectHandler* channel,
                                         bool composite)
{
    if (!Root())
        return false;
    m_modified = true;
    Element* group = document_->createElement(u"sourcegroup");
    Root()->appendChild(group);
    Acquisition::Tessacq_Parameter connectors(board, TQ_Connector, true, "");
    bool written = connectors.UpdateValues();
    for (size_t i = 0; written && i < connectors.enumNames_.size(); ++i)
        written = InsertSource(group, channel, composite, true, connectors.enumNames_[i]);
    if (!written) {
        Root()->removeChild(group)->release();
        return false;
    }
    if (Element* first = group->getFirstElementChild()) {
        const wxString name = Attribute(first, u"name");
        group->setAttribute(u"name", ToXml(FromWx(name.BeforeFirst('(') + "(MOSAIC)")).c_str());
    }
    return true;
}

bool UserSourcesDocument::InsertSource(Element* parent, const ObjectHandler* channel, bool composite,
                                       bool opened, std::string connector)
{
    if (!document_ || !parent || !channel)
        return false;
    Element* source = document_->createElement(u"source");
    Element* config = document_->createElement(u"config");
    source->appendChild(config);
    source->appendChild(document_->createElement(u"parameters"));
    parent->appendChild(source);
    try {
        const auto boardIdentifier = channel->Get<std::string>(TQ_BoardIdentifier);
        const auto camFile = channel->Get<std::string>(TQ_CamFile);
        InsertParamNode(config, TQ_BoardIdentifier, "BoardIdentifier", ToWx(boardIdentifier));
        InsertParamNode(config, TQ_CamFile, "CamFile", ToWx(camFile));
        if (connector.empty())
            connector = channel->Get<std::string>(TQ_Connector);
        InsertParamNode(config, TQ_Connector, "Connector", ToWx(connector));
        if (composite) {
            source->setAttribute(u"type", u"CompositeVideo");
            InsertParamNode(config, TQ_ColorFormat, "ColorFormat",
                            ToWx(channel->Get<std::string>(TQ_ColorFormat)));
        }
        Tessacq::Board* board = Tessacq::Boards.GetBoardByDriverIndex(channel->Get<int>(TQ_DriverIndex));
        const ObjectHandler boardHandler(board, false);
        const auto topology = boardHandler.Get<std::string>(TQ_BoardTopology);
        if (topology != "UNIFORM")
            InsertParamNode(config, TQ_BoardTopology, "BoardTopology", ToWx(topology));
        source->setAttribute(u"name", ToXml(MakeSourceName(camFile, boardIdentifier, connector)).c_str());
        if (opened)
            source->setAttribute(u"state", u"opened");
    } catch (const Zendrel::Exception&) {
        return false;
    }
    return true;
}

void UserSourcesDocument::RemoveSourcesState()
{
    for (int entry = 0; RetrieveSourceNode(entry, 0); ++entry)
        for (int member = 0; Element* source = RetrieveSourceNode(entry, member); ++member)
            source->removeAttribute(u"state");
}

} // namespace Zendrel::TessacqStudio::Environment
