#include "binding/Exception.h"

#include "binding/Loader.h"

#include <tessacq_params.h>

#include <cstdio>
#include <string>
#include <vector>

namespace Zendrel::Tessacq {
namespace {

constexpr std::size_t kMaxNameLength = 63;

constexpr const char* OperationStr[] = {"",
                                        "Cannot set param",
                                        "Cannot get param",
                                        "Cannot create",
                                        "Cannot delete",
                                        "Wait Signal Error",
                                        "Get Signal Information Error",
                                        "Register Callback Error",
                                        "Unregister Callback Error"};

std::string DriverText(int code)
{
    char text[256] = "";
    const TqParamId id = TQ_ErrorDesc - static_cast<TqParamId>(code);
    return _TqGetParamStr(TQ_CONFIGURATION, id, text, sizeof text) == TQ_OK ? text : "Unknown error";
}

/// The part of the message that comes before the driver's text.
std::string Describe(OperationType operation, const char* name, const char* value)
{
    const std::string action = OperationStr[static_cast<int>(operation)];
    switch (operation) {
    case OperationType::None: return "";
    case OperationType::SetParam:
        return action + " \"" + (name ? name : "Unknown parameter") + "\" to value \"" +
               (value ? value : "") + "\": ";
    case OperationType::GetParam: return action + " \"" + (name ? name : "unknown parameter") + "\": ";
    case OperationType::Create:
    case OperationType::Delete: return action + ' ' + (name ? name : "") + ": ";
    default: return action + ": ";
    }
}

std::string ParameterName(TqHandle instance, TqParamId id)
{
    // A newer driver's record may be longer than the one we were compiled with.
    int sizeBytes = 0;
    if (_TqGetParamInt(TQ_CONFIGURATION, TQ_ParamInfoStructSize, &sizeBytes) == TQ_OK && sizeBytes > 0 &&
        instance != 0) {
        std::vector<TqParameterInfo> record(static_cast<std::size_t>(sizeBytes) / sizeof(TqParameterInfo) +
                                            1);
        if (_TqGetParamInfo(instance, id, record.data()) == TQ_OK && record[0].Name)
            return std::string(record[0].Name).substr(0, kMaxNameLength);
    }
    return "unknown parameter";
}

} // namespace

Exception::Exception(int code, const char* text) : code_(code)
{
    std::snprintf(message_, sizeof message_, "%s", text ? text : "");
}

void ThrowTessacqException(int code, OperationType operation, const char* name, const char* value)
{
    throw Exception(code, (Describe(operation, name, value) + DriverText(code)).c_str());
}

void ThrowTessacqException(int code, OperationType operation, const char* name, double value)
{
    ThrowTessacqException(code, operation, name, std::to_string(value).c_str());
}

void ThrowTessacqException(int code, OperationType operation, const char* name, int value)
{
    ThrowTessacqException(code, operation, name, std::to_string(value).c_str());
}

void ThrowTessacqException(int code, OperationType operation, TqHandle instance, TqParamId id,
                           const char* value)
{
    ThrowTessacqException(code, operation, ParameterName(instance, id).c_str(), value);
}

void ThrowTessacqException(int code, OperationType operation, TqHandle instance, TqParamId id, double value)
{
    ThrowTessacqException(code, operation, ParameterName(instance, id).c_str(), value);
}

void ThrowTessacqException(int code, OperationType operation, TqHandle instance, TqParamId id, int value)
{
    ThrowTessacqException(code, operation, ParameterName(instance, id).c_str(), value);
}

} // namespace Zendrel::Tessacq
