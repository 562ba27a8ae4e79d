#pragma once

#include "Tools/ElementNode.h"
#include "Tools/XMLDocumentBase.h"
#include "tessacq.h"

#include <string>

namespace Zendrel::TessacqStudio::Acquisition {

class CameraSource;
class FileSetSource;
class Source;
struct CameraSourceCreationInfo;
struct SourceCreationInfo;

/// Reads a source file: an XML file whose root is the "source" element of one source.
class SourceReader : public Tools::XMLDocumentBase, public Tools::ElementNode {
public:
    SourceReader() = default;
    virtual ~SourceReader();
    SourceReader(const SourceReader&) = delete;
    SourceReader& operator=(const SourceReader&) = delete;

    /// False when the file cannot be read as XML.
    virtual bool Load(const std::string& path);

    /// False when the file does not describe a source; `info` may then be filled in part.
    bool InitCreationInfo(SourceCreationInfo& info);
    bool InitCreationInfo(CameraSourceCreationInfo& info) const;

    /// Replays the recorded changes in their order. A value that is refused throws, and the earlier
    /// ones stay applied.
    bool InitParameters(Source* source) const;
    bool InitParameters(CameraSource* source) const;
    bool InitParameters(FileSetSource*) const { return true; }

    using ElementNode::GetParamValue;
    /// The text of the first "param" child with this id. On false `value` is empty.
    static bool GetParamValue(const xercesc::DOMElement* element, TqParamId id, std::string& value);

private:
    void ReleaseDocument();
    /// A child of the root, or null.
    xercesc::DOMElement* FindSection(const std::string& name) const;
    bool ReadFileNames(SourceCreationInfo& info) const;
};

} // namespace Zendrel::TessacqStudio::Acquisition
