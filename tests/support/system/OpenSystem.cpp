#include "support/system/OpenSystem.h"

#include <stdexcept>

namespace Testing {

void Require(TqStatus status, const std::string& what)
{
    if (status != TQ_OK)
        throw std::runtime_error(what + " answers " + std::to_string(status));
}

TqStatus ApiObject::TrySet(const std::string& name, int32_t value) const
{
    return TqSetParamNmInt(handle_, name.c_str(), value);
}

TqStatus ApiObject::TrySet(const std::string& name, const std::string& value) const
{
    return TqSetParamNmStr(handle_, name.c_str(), value.c_str());
}

void ApiObject::Set(const std::string& name, int32_t value) const
{
    Require(TrySet(name, value), name + " = " + std::to_string(value));
}

void ApiObject::Set(const std::string& name, const std::string& value) const
{
    Require(TrySet(name, value), name + " = " + value);
}

int32_t ApiObject::Int(const std::string& name) const
{
    int32_t value = 0;
    Require(TqGetParamNmInt(handle_, name.c_str(), &value), "reading " + name);
    return value;
}

std::string ApiObject::Text(const std::string& name) const
{
    char text[256] = "";
    Require(TqGetParamNmStr(handle_, name.c_str(), text, sizeof text), "reading " + name);
    return text;
}

const uint8_t* ApiObject::Pointer(const std::string& name) const
{
    void* pointer = nullptr;
    Require(TqGetParamNmPtr(handle_, name.c_str(), &pointer), "reading " + name);
    return static_cast<const uint8_t*>(pointer);
}

OpenSystem::OpenSystem(const std::vector<std::string>& boards, Sim::Clock::Mode mode,
                       const std::function<void(SimulatedMachine&)>& prepare)
    : SimulatedSystem(boards, mode)
{
    if (prepare)
        prepare(Machine());
    Require(TqOpenDriver(nullptr), "TqOpenDriver");
}

} // namespace Testing
