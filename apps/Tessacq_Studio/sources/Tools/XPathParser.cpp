#include "Tools/XPathParser.h"

#include <pugixml.hpp>

#include <cmath>
#include <optional>

namespace Zendrel::TessacqStudio::Tools {
namespace {

// Texts are taken as they stand: an update's date is compared byte for byte, blanks included.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata;

std::optional<pugi::xpath_query> Compile(const std::string& expression)
{
    try {
        return pugi::xpath_query(expression.c_str());
    } catch (const pugi::xpath_exception&) {
        return std::nullopt;
    }
}

} // namespace

XPathParser::XPathParser(const std::string& path)
    : document_(std::make_unique<pugi::xml_document>()),
      loaded_(document_->load_file(path.c_str(), kParseOptions))
{
}

XPathParser::~XPathParser() = default;

bool XPathParser::GetString(const std::string& expression, std::string& result) const
{
    const auto query = Compile(expression);
    if (!loaded_ || !query)
        return false;
    result = query->evaluate_string(document_->document_element());
    return true;
}

bool XPathParser::GetDouble(const std::string& expression, double& result) const
{
    const auto query = Compile(expression);
    if (!loaded_ || !query)
        return false;
    const double value = query->evaluate_number(document_->document_element());
    if (std::isnan(value))
        return false;
    result = value;
    return true;
}

} // namespace Zendrel::TessacqStudio::Tools
