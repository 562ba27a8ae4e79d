#pragma once

#include <memory>
#include <string>

namespace pugi {
class xml_document;
}

namespace Zendrel::TessacqStudio::Tools {

/// Answers XPath queries on a small file. Relative expressions start at the root element.
class XPathParser {
public:
    /// When the file is missing or not well-formed, every query fails.
    explicit XPathParser(const std::string& path);
    ~XPathParser();

    // Both answer false, and leave `result` alone, for an expression that is not valid.

    /// An expression that matches nothing gives "".
    bool GetString(const std::string& expression, std::string& result) const;
    /// Also false when the value is not a number.
    bool GetDouble(const std::string& expression, double& result) const;

private:
    std::unique_ptr<pugi::xml_document> document_;
    bool loaded_;
};

} // namespace Zendrel::TessacqStudio::Tools
