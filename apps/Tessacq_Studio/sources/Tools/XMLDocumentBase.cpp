#include "Tools/XMLDocumentBase.h"

#include "Tools/Utilities.h"
#include "Tools/XMLErrorHandlers.h"
#include "Tools/XMLText.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include <fstream>
#include <iterator>

namespace Zendrel::TessacqStudio::Tools {

using namespace xercesc;

bool XMLDocumentBase::ParseFile(const std::string& path, DOMDocument*& document)
{
    try {
        // Given the name, the parser would take it for a URL and convert it by the locale.
        std::ifstream file(path, std::ios::binary);
        if (!file)
            return false;
        const std::string content(std::istreambuf_iterator<char>(file), {});
        const MemBufInputSource source(reinterpret_cast<const XMLByte*>(content.data()), content.size(),
                                       ToXml(path).c_str());

        ErrorHandlerImpl errors;
        XercesDOMParser parser;
        parser.setErrorHandler(&errors);
        parser.setLoadExternalDTD(false);
        parser.setDisableDefaultEntityResolution(true);
        parser.parse(source);
        document = parser.adoptDocument();
        return !errors.SawErrors();
    } catch (...) {
        return false;
    }
}

bool XMLDocumentBase::Save(const std::string& path, const DOMDocument* document)
{
    try {
        DOMImplementation* implementation =
            DOMImplementationRegistry::getDOMImplementation(ToXml("LS").c_str());
        DOMErrorHandlerImpl errors;
        const XMLOwner<DOMLSSerializer> writer(implementation->createLSSerializer());
        writer->getDomConfig()->setParameter(XMLUni::fgDOMErrorHandler, &errors);

        MemBufFormatTarget text;
        const XMLOwner<DOMLSOutput> output(implementation->createLSOutput());
        output->setByteStream(&text);
        // Left to itself, the writer names the encoding that the document was read in as the parser
        // reported it, such as "UTF-16 (LE)", which no parser reads back.
        output->setEncoding(u"UTF-8");
        return writer->write(document, output.get()) &&
               ReplaceFileContent(path, {reinterpret_cast<const char*>(text.getRawBuffer()), text.getLen()});
    } catch (const XMLException&) {
        return false;
    } catch (const DOMException&) {
        return false;
    }
}

void XMLDocumentBase::RemoveIgnorableWhiteSpace(DOMNode* node)
{
    if (!node)
        return;
    try {
        for (DOMNode *child = node->getFirstChild(), *next = nullptr; child; child = next) {
            next = child->getNextSibling();
            if (child->getNodeType() != DOMNode::TEXT_NODE)
                RemoveIgnorableWhiteSpace(child);
            else if (static_cast<DOMText*>(child)->isIgnorableWhitespace())
                node->removeChild(child)->release();
        }
    } catch (const DOMException&) {
        // The children of an entity reference are read-only, and stay.
    }
}

} // namespace Zendrel::TessacqStudio::Tools
