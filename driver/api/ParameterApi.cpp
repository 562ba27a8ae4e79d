// The exported functions on parameters.
#include "tessacq.h"

#include "api/ErrorLog.h"
#include "api/Library.h"
#include "api/Text.h"

#include <cstdio>

using namespace Driver;

namespace {

/// A null name is one that no parameter has.
ParameterKey Named(const char* name)
{
    return std::string_view(name ? name : "");
}

template <typename Call>
TqStatus WithObject(TqHandle instance, Call call)
{
    return Guarded([&] {
        const auto object = FindObject(instance);
        return object ? call(*object) : TQ_BAD_PARAMETER;
    });
}

void LogRefusedSet(TqHandle instance, const ParameterKey& key, const CValue& value, TqStatus status)
{
    const auto hex = [](uint32_t number) {
        char text[16];
        return std::string(text, std::snprintf(text, sizeof text, "0x%X", number));
    };
    const auto* id = std::get_if<TqParamId>(&key);
    // The name and the value are the caller's, and may hold any byte.
    const std::string parameter = id ? hex(*id) : Escaped(std::get<std::string_view>(key));
    LogError("set " + parameter + " of " + hex(instance) + " to " + Escaped(value.ToText()), status);
}

TqStatus Set(TqHandle instance, const ParameterKey& key, const CValue& value)
{
    return WithObject(instance, [&](CDualParameterMgr& object) {
        const TqStatus status = object.Write(key, value);
        if (status != TQ_OK)
            LogRefusedSet(instance, key, value, status);
        return status;
    });
}

TqStatus SetText(TqHandle instance, const ParameterKey& key, const char* text)
{
    return text ? Set(instance, key, text) : TQ_BAD_PARAMETER;
}

TqStatus SetPointer(TqHandle instance, const ParameterKey& key, void* pointer)
{
    return Set(instance, key, reinterpret_cast<uintptr_t>(pointer));
}

TqStatus Convert(const CParameter& parameter, uint32_t element, int32_t& value)
{
    return parameter.GetInt(value, element);
}

TqStatus Convert(const CParameter& parameter, uint32_t element, int64_t& value)
{
    return parameter.GetInt64(value, element);
}

TqStatus Convert(const CParameter& parameter, uint32_t element, double& value)
{
    return parameter.GetFloat(value, element);
}

TqStatus Convert(const CParameter& parameter, uint32_t element, TqHandle& value)
{
    return parameter.GetInt(reinterpret_cast<int32_t&>(value), element);
}

TqStatus Convert(const CParameter& parameter, uint32_t element, void*& value)
{
    int64_t address = 0;
    TQ_TRY(parameter.GetInt64(address, element));
    value = reinterpret_cast<void*>(address);
    return TQ_OK;
}

template <typename Reader>
TqStatus Read(TqHandle instance, const ParameterKey& key, const void* destination, Reader read)
{
    return WithObject(instance, [&](CDualParameterMgr& object) {
        return destination ? object.Read(key, read) : TQ_BAD_PARAMETER;
    });
}

template <typename T>
TqStatus Get(TqHandle instance, const ParameterKey& key, T* value)
{
    return Read(instance, key, value, [&](const CParameter& parameter, uint32_t element) {
        return Convert(parameter, element, *value);
    });
}

TqStatus GetText(TqHandle instance, const ParameterKey& key, char* buffer, uint32_t bufferSize)
{
    return Read(instance, key, buffer, [&](const CParameter& parameter, uint32_t element) {
        return parameter.GetStr(buffer, bufferSize, element);
    });
}

} // namespace

TqStatus TqSetParamInt(TqHandle instance, TqParamId id, int32_t value)
{
    return Set(instance, id, value);
}

TqStatus TqSetParamInt64(TqHandle instance, TqParamId id, int64_t value)
{
    return Set(instance, id, value);
}

TqStatus TqSetParamFloat(TqHandle instance, TqParamId id, double value)
{
    return Set(instance, id, value);
}

TqStatus TqSetParamStr(TqHandle instance, TqParamId id, const char* value)
{
    return SetText(instance, id, value);
}

TqStatus TqSetParamPtr(TqHandle instance, TqParamId id, void* value)
{
    return SetPointer(instance, id, value);
}

TqStatus TqSetParamInst(TqHandle instance, TqParamId id, TqHandle value)
{
    return Set(instance, id, value);
}

TqStatus TqGetParamInt(TqHandle instance, TqParamId id, int32_t* value)
{
    return Get(instance, id, value);
}

TqStatus TqGetParamInt64(TqHandle instance, TqParamId id, int64_t* value)
{
    return Get(instance, id, value);
}

TqStatus TqGetParamFloat(TqHandle instance, TqParamId id, double* value)
{
    return Get(instance, id, value);
}

TqStatus TqGetParamPtr(TqHandle instance, TqParamId id, void** value)
{
    return Get(instance, id, value);
}

TqStatus TqGetParamInst(TqHandle instance, TqParamId id, TqHandle* value)
{
    return Get(instance, id, value);
}

TqStatus TqGetParamStr(TqHandle instance, TqParamId id, char* buffer, uint32_t bufferSize)
{
    return GetText(instance, id, buffer, bufferSize);
}

TqStatus TqSetParamNmInt(TqHandle instance, const char* name, int32_t value)
{
    return Set(instance, Named(name), value);
}

TqStatus TqSetParamNmInt64(TqHandle instance, const char* name, int64_t value)
{
    return Set(instance, Named(name), value);
}

TqStatus TqSetParamNmFloat(TqHandle instance, const char* name, double value)
{
    return Set(instance, Named(name), value);
}

TqStatus TqSetParamNmStr(TqHandle instance, const char* name, const char* value)
{
    return SetText(instance, Named(name), value);
}

TqStatus TqSetParamNmPtr(TqHandle instance, const char* name, void* value)
{
    return SetPointer(instance, Named(name), value);
}

TqStatus TqSetParamNmInst(TqHandle instance, const char* name, TqHandle value)
{
    return Set(instance, Named(name), value);
}

TqStatus TqGetParamNmInt(TqHandle instance, const char* name, int32_t* value)
{
    return Get(instance, Named(name), value);
}

TqStatus TqGetParamNmInt64(TqHandle instance, const char* name, int64_t* value)
{
    return Get(instance, Named(name), value);
}

TqStatus TqGetParamNmFloat(TqHandle instance, const char* name, double* value)
{
    return Get(instance, Named(name), value);
}

TqStatus TqGetParamNmPtr(TqHandle instance, const char* name, void** value)
{
    return Get(instance, Named(name), value);
}

TqStatus TqGetParamNmInst(TqHandle instance, const char* name, TqHandle* value)
{
    return Get(instance, Named(name), value);
}

TqStatus TqGetParamNmStr(TqHandle instance, const char* name, char* buffer, uint32_t bufferSize)
{
    return GetText(instance, Named(name), buffer, bufferSize);
}

TqStatus TqGetParamInfo(TqHandle instance, TqParamId id, TqParameterInfo* info)
{
    return WithObject(instance, [&](CDualParameterMgr& object) {
        return info ? object.GetParamInfo(id, *info) : TQ_BAD_PARAMETER;
    });
}

TqStatus TqEnumerateParameters(TqHandle instance, TqParameterCallback callback, void* context)
{
    return WithObject(instance, [&](CDualParameterMgr& object) {
        if (!callback)
            return TQ_BAD_PARAMETER;
        int ordinal = 0;
        for (TqParameterInfo& info : object.DescribeAll())
            callback(ordinal++, &info, context);
        return TQ_OK;
    });
}
