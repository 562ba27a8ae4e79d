#include "Acquisition/SourceReader.h"

#include "Acquisition/CameraSource.h"
#include "Acquisition/ElementNode.h"
#include "Acquisition/FileSetSource.h"
#include "Acquisition/ParameterReplay.h"
#include "Acquisition/SourceCreationInfo.h"
#include "Tools/Text.h"
#include "Tools/Utilities.h"

#include <utility>

namespace Zendrel::TessacqStudio::Acquisition {

using xercesc::DOMElement;

SourceReader::~SourceReader()
{
    ReleaseDocument();
}

void SourceReader::ReleaseDocument()
{
    if (document_)
        std::exchange(document_, nullptr)->release();
}

bool SourceReader::Load(const std::string& path)
{
    ReleaseDocument();
    if (!ParseFile(path, document_) || !document_->getDocumentElement())
        ReleaseDocument();
    return document_ != nullptr;
}

DOMElement* SourceReader::FindSection(const std::string& name) const
{
    DOMElement* section = nullptr;
    if (document_)
        RetrieveElementNode(document_->getDocumentElement(), section, name, 0);
    return section;
}

bool SourceReader::GetParamValue(const DOMElement* element, TqParamId id, std::string& value)
{
    wxString text;
    const bool found = Acquisition::ElementNode::GetParamValue(element, id, text);
    value = Tools::FromWx(text);
    return found;
}

bool SourceReader::InitCreationInfo(SourceCreationInfo& info)
{
    std::string type;
    if (!document_ || !GetAttributeValue(document_->getDocumentElement(), "type", type))
        return false;

    // This is how the user's settings mark a standard-video camera.
    if (cmp_nocase(type, "CompositeVideo") == 0) {
        document_->getDocumentElement()->setAttribute(u"type", u"camera");
        document_->getDocumentElement()->setAttribute(u"video", u"composite");
        type = "camera";
    }
    if (cmp_nocase(type, "camera") == 0) {
        info.type_ = SourceType::Camera;
        return InitCreationInfo(static_cast<CameraSourceCreationInfo&>(info));
    }
    if (cmp_nocase(type, "fileset") == 0) {
        info.type_ = SourceType::FileSet;
        return ReadFileNames(info);
    }
    return false;
}

bool SourceReader::ReadFileNames(SourceCreationInfo& info) const
{
    const DOMElement* files = FindSection("files");
    if (!files)
        return false;
    for (DOMElement* file = files->getFirstElementChild(); file; file = file->getNextElementSibling()) {
        if (std::string path; CompareNodeName(file, "file") && GetTextValue(file, path))
            info.fileNames_.Add(path);
    }
    return true;
}

bool SourceReader::InitCreationInfo(CameraSourceCreationInfo& info) const
{
    const DOMElement* config = FindSection("config");
    const auto read = [config](const char* name, std::string& field) {
        std::string value;
        if (!GetParamValue(config, name, value) || value.empty())
            return false;
        field = value;
        return true;
    };
    if (!config || !read("BoardIdentifier", info.boardIdentifier_) || !read("CamFile", info.camFile_) ||
        !read("Connector", info.connector_))
        return false;
    read("BoardTopology", info.boardTopology_);
    read("ColorFormat", info.colorFormat_);

    std::string video;
    GetAttributeValue(document_->getDocumentElement(), "name", info.name_);
    GetAttributeValue(document_->getDocumentElement(), "video", video);
    info.video_ = video == "composite";
    return true;
}

bool SourceReader::InitParameters(Source* source) const
{
    if (source->type_ & SourceType::Camera)
        return InitParameters(static_cast<CameraSource*>(source));
    return (source->type_ & SourceType::FileSet) && InitParameters(static_cast<FileSetSource*>(source));
}

bool SourceReader::InitParameters(CameraSource* source) const
{
    const DOMElement* log = FindSection("parameters");
    if (!log)
        return false;
    for (DOMElement* param = log->getFirstElementChild(); param; param = param->getNextElementSibling()) {
        if (CompareNodeName(param, "param"))
            ReplayParam(param, source->channel_);
    }
    return true;
}

} // namespace Zendrel::TessacqStudio::Acquisition
