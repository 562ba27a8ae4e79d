#pragma once

#include <xercesc/dom/DOMErrorHandler.hpp>
#include <xercesc/sax/ErrorHandler.hpp>

namespace Zendrel::TessacqStudio::Tools {

/// Notes whether a parser met an error, without interrupting it.
class ErrorHandlerImpl : public xercesc::ErrorHandler {
public:
    void warning(const xercesc::SAXParseException&) override {}
    void error(const xercesc::SAXParseException&) override { sawErrors_ = true; }
    void fatalError(const xercesc::SAXParseException&) override { sawErrors_ = true; }
    void resetErrors() override { sawErrors_ = false; }

    bool SawErrors() const { return sawErrors_; }

private:
    bool sawErrors_ = false;
};

/// Lets a writer carry on. The writer's own result tells whether there was an error.
class DOMErrorHandlerImpl : public xercesc::DOMErrorHandler {
public:
    bool handleError(const xercesc::DOMError&) override { return true; }
};

} // namespace Zendrel::TessacqStudio::Tools
