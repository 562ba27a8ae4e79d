#pragma once

#include <xercesc/dom/DOMElement.hpp>

namespace Zendrel::TessacqStudio::Acquisition {

class ObjectHandler;

/// Writes the value of one "param" element to a driver object, as the type that the driver gives the
/// parameter now. An element without a usable id or value, or of a parameter that the object lacks, is
/// skipped. Throws a Zendrel::Exception when the value is refused.
void ReplayParam(const xercesc::DOMElement* param, const ObjectHandler& object);

} // namespace Zendrel::TessacqStudio::Acquisition
