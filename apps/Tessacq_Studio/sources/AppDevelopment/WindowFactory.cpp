#include "AppDevelopment/WindowFactory.h"

#include "Acquisition/CameraSource.h"
#include "Acquisition/ElementNode.h"
#include "Acquisition/ObjectHandler.h"
#include "Acquisition/ParameterReplay.h"
#include "Acquisition/SourceCreationInfo.h"
#include "Acquisition/SourceFactory.h"
#include "Acquisition/SourceManager.h"
#include "Acquisition/SourceNode.h"
#include "Acquisition/SystemConfig.h"
#include "AppDevelopment/Widgets/AnalysisDoc.h"
#include "AppDevelopment/Widgets/AppInitializer.h"
#include "Environment/UserSettingsFile.h"
#include "Tools/Exception.h"
#include "Tools/Text.h"
#include "WidgetsBase/MessageDialog.h"
#include "binding/BoardList.h"
#include "core/Exception.h"
#include "tessacq_params.h"

#include <numeric>

namespace Zendrel::TessacqStudio::AppDevelopment {

using Acquisition::CameraSource;
using Acquisition::CameraSourceCreationInfo;
using Acquisition::ElementNode;
using Environment::UserSettingsFile;

namespace {

void ShowWarning(const std::string& text)
{
    WidgetsBase::ShowMessage(nullptr, Tools::ToWx(text), wxOK | wxICON_WARNING | wxCENTRE);
}

/// The configuration values that a saved source is made from, by name.
struct ConfigValue {
    const char* name;
    bool required;
    std::string CameraSourceCreationInfo::*field;
};

constexpr ConfigValue kConfigValues[] = {
    {"BoardIdentifier", true, &CameraSourceCreationInfo::boardIdentifier_},
    {"CamFile", true, &CameraSourceCreationInfo::camFile_},
    {"Connector", true, &CameraSourceCreationInfo::connector_},
    {"BoardTopology", false, &CameraSourceCreationInfo::boardTopology_},
    {"ColorFormat", false, &CameraSourceCreationInfo::colorFormat_},
};

/// The member of the new group that each source belongs to, by its connector; -1 for none.
std::vector<int> FindMembers(const WindowFactory::Sources& sources,
                             const std::vector<std::string>& connectors)
{
    std::vector<int> members;
    for (const auto& source : sources) {
        std::string connector;
        try {
            source->channel_.GetParam(TQ_Connector, connector);
        } catch (const Zendrel::Exception&) {
            // A source that cannot name its connector gets no member.
        }
        const auto found = std::find(connectors.begin(), connectors.end(), connector);
        members.push_back(found == connectors.end() ? -1 : static_cast<int>(found - connectors.begin()));
    }
    return members;
}

/// The members of the last entry whose connector failed are not on screen.
void UnmarkMembersWithoutWindow(const std::vector<int>& members)
{
    UserSettingsFile* settings = UserSettingsFile::GetInstance();
    for (int member = 0; xercesc::DOMElement* element = settings->RetrieveSourceNode(-1, member); ++member)
        if (std::find(members.begin(), members.end(), member) == members.end())
            element->removeAttribute(u"state");
}

} // namespace

void WindowFactory::CreateWindows(CameraSourceCreationInfo& info, bool record)
{
    Sources sources = CreateSources(info);
    if (sources.empty())
        return;
    std::vector<int> members;
    if (record) {
        UserSettingsFile* settings = UserSettingsFile::GetInstance();
        bool recorded = false;
        try {
            if (info.allConnectors_) {
                const Acquisition::ObjectHandler board(
                    Tessacq::Boards.GetBoardByDriverIndex(info.GetValidDriverIndex()), false);
                recorded = settings->AddSourceGroup(&board, &sources.front()->channel_, info.video_);
                // Each source goes to the member of its own connector, whatever failed in between.
                if (recorded)
                    members = FindMembers(sources, info.RetrieveConnectorArray());
            } else {
                recorded = settings->AddSource(&sources.front()->channel_, info.video_);
                members.push_back(0);
            }
        } catch (const Zendrel::Exception&) {
            // The board went missing; the sources cannot be recorded.
            recorded = false;
        }
        if (!recorded) {
            ShowWarning("The new source could not be recorded in the settings, and is closed.");
            return;
        }
    } else {
        members.resize(sources.size());
        std::iota(members.begin(), members.end(), 0);
    }
    CreateWindows(sources, -1, members);
    if (record && info.allConnectors_)
        UnmarkMembersWithoutWindow(members);
}

WindowFactory::Sources WindowFactory::CreateSources(CameraSourceCreationInfo& info)
{
    Sources sources;
    if (!info.allConnectors_) {
        if (auto source = CreateSource(info))
            sources.push_back(std::move(source));
    } else {
        std::vector<std::string> connectors;
        try {
            connectors = info.RetrieveConnectorArray();
        } catch (const Zendrel::Exception& exception) {
            ShowWarning(exception.What());
        }
        for (const std::string& connector : connectors) {
            info.connector_ = connector;
            if (auto source = CreateSource(info))
                sources.push_back(std::move(source));
        }
    }
    if (!sources.empty() && !CheckColorFormat(sources.front().get()))
        sources.clear();
    return sources;
}

std::unique_ptr<CameraSource> WindowFactory::CreateSource(CameraSourceCreationInfo& info)
{
    auto source = Acquisition::SourceFactory::Create(info);
    if (!source)
        WidgetsBase::MessageDialog(nullptr, Tools::ToWx(info.errorText_), "Tessacq Studio",
                                   wxOK | wxICON_WARNING | wxCENTRE)
            .ShowModal();
    return source;
}

bool WindowFactory::CheckColorFormat(CameraSource* source)
{
    std::string format;
    try {
        source->channel_.GetParam(TQ_ColorFormat, format);
    } catch (const Zendrel::Exception&) {
        // An unreadable format is no supported one.
    }
    if (Acquisition::SystemConfig::GetInstance()->IsColorFormatSupported(format))
        return true;
    ShowWarning("The " + format + " color format is not supported!");
    return false;
}

void WindowFactory::CreateWindows(Sources& sources, int entry, const std::vector<int>& members)
{
    for (size_t k = 0; k < sources.size(); ++k) {
        if (members.at(k) < 0)
            continue;
        CreateOneWindow(std::move(sources[k]), entry, members[k]);
    }
    sources.clear();
}

int WindowFactory::CreateOneWindow(std::unique_ptr<CameraSource> source, int entry, int member)
{
    Widgets::AnalysisDoc* document = Widgets::AppInitializer::CreateDocument();
    if (!document)
        return 0;
    CameraSource* borrowed = source.get();
    auto node = UserSettingsFile::GetInstance()->CreateSourceNode(entry, member);
    document->SetSourceManager(
        std::make_unique<Acquisition::SourceManager>(std::move(source), std::move(node)));
    document->Initialize();
    borrowed->id_ = document->GetWindowID();
    return borrowed->id_;
}

void WindowFactory::CreateWindowsFromProject(int entry)
{
    CameraSourceCreationInfo info;
    bool failureShown = false;
    for (int member = 0; RetrieveInfoFromProject(&info, entry, member); ++member) {
        if (auto source = Acquisition::SourceFactory::Create(info)) {
            if (CheckColorFormat(source.get())) {
                InitializeParametersFromProject(source.get(), entry, member);
                CreateOneWindow(std::move(source), entry, member);
            }
        } else if (!failureShown) {
            ShowWarning(info.errorText_);
            failureShown = true;
        }
        info.ResetValues();
    }
}

bool WindowFactory::RetrieveInfoFromProject(CameraSourceCreationInfo* info, int entry, int member)
{
    const xercesc::DOMElement* element = UserSettingsFile::GetInstance()->RetrieveSourceNode(entry, member);
    return element && RetrieveInfoFromSourceElement(info, element);
}

bool WindowFactory::RetrieveInfoFromSourceElement(CameraSourceCreationInfo* info,
                                                  const xercesc::DOMElement* element)
{
    ElementNode::Element* config = nullptr;
    if (!element || !ElementNode::RetrieveElementNode(element, config, "config", 0))
        return false;
    for (const ConfigValue& value : kConfigValues) {
        wxString text;
        if (ElementNode::GetParamValue(config, value.name, text))
            info->*value.field = Tools::FromWx(text);
        else if (value.required)
            return false;
    }
    wxString name, type;
    ElementNode::GetAttributeValue(element, "name", name);
    ElementNode::GetAttributeValue(element, "type", type);
    info->name_ = Tools::FromWx(name);
    info->video_ = type == "CompositeVideo";
    return true;
}

bool WindowFactory::InitializeParametersFromProject(CameraSource* source, int entry, int member)
{
    const xercesc::DOMElement* element = UserSettingsFile::GetInstance()->RetrieveSourceNode(entry, member);
    return element && InitializeParametersFromSourceElement(source, element);
}

bool WindowFactory::InitializeParametersFromSourceElement(CameraSource* source,
                                                          const xercesc::DOMElement* element)
{
    ElementNode::Element* parameters = nullptr;
    if (!element || !ElementNode::RetrieveElementNode(element, parameters, "parameters", 0))
        return false;
    for (const xercesc::DOMElement* param = parameters->getFirstElementChild(); param;
         param = param->getNextElementSibling()) {
        if (!ElementNode::CompareNodeName(param, "param"))
            continue;
        try {
            Acquisition::ReplayParam(param, source->channel_);
        } catch (const Zendrel::Exception&) {
            // A value that the driver refuses now does not keep the later ones from it.
        }
    }
    return true;
}

void WindowFactory::RecreateSource(Widgets::AnalysisDoc* document, const xercesc::DOMElement* element)
{
    CameraSourceCreationInfo info;
    if (!RetrieveInfoFromSourceElement(&info, element))
        throw Tools::Exception("Could not retrieve source information!");
    CameraSource* source = document->GetSource();
    if (!source)
        throw Tools::Exception("Source does not exist!");
    if (!source->Init(info))
        throw Tools::Exception("Source initialization failed!");
    InitializeParametersFromSourceElement(source, element);
    source->AddObserver(document);
}

} // namespace Zendrel::TessacqStudio::AppDevelopment
