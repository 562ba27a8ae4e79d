#include "binding/TessacqObject.h"

#include "binding/Loader.h"
#include "binding/Surface.h"

#include <cstdio>

namespace Zendrel::Tessacq {
namespace {

void CheckGet(TqStatus status, const char* name)
{
    if (status != TQ_OK)
        ThrowTessacqException(status, OperationType::GetParam, name);
}

void CheckGet(TqStatus status, TqHandle instance, TqParamId id)
{
    if (status != TQ_OK)
        ThrowTessacqException(status, OperationType::GetParam, instance, id);
}

template <typename Value>
void CheckSet(TqStatus status, const char* name, Value value)
{
    if (status != TQ_OK)
        ThrowTessacqException(status, OperationType::SetParam, name, value);
}

template <typename Value>
void CheckSet(TqStatus status, TqHandle instance, TqParamId id, Value value)
{
    if (status != TQ_OK)
        ThrowTessacqException(status, OperationType::SetParam, instance, id, value);
}

} // namespace

Surface* TessacqObject::GetSurface(TqHandle)
{
    ThrowTessacqException(TQ_BAD_PARAMETER, OperationType::None);
}

void TessacqObject::GetParam(const char* name, int& value) const
{
    CheckGet(_TqGetParamNmInt(handle_, name, &value), name);
}

void TessacqObject::GetParam(const char* name, unsigned int& value) const
{
    int read = 0;
    GetParam(name, read);
    value = static_cast<unsigned int>(read);
}

void TessacqObject::GetParam(const char* name, double& value) const
{
    CheckGet(_TqGetParamNmFloat(handle_, name, &value), name);
}

void TessacqObject::GetParam(const char* name, char* buffer, unsigned int bufferSize) const
{
    CheckGet(_TqGetParamNmStr(handle_, name, buffer, bufferSize), name);
}

void TessacqObject::GetParam(const char* name, Surface*& value)
{
    TqHandle surface = 0;
    CheckGet(_TqGetParamNmInst(handle_, name, &surface), name);
    value = GetSurface(surface);
}

void TessacqObject::SetParam(const char* name, int value)
{
    CheckSet(_TqSetParamNmInt(handle_, name, value), name, value);
}

void TessacqObject::SetParam(const char* name, unsigned int value)
{
    SetParam(name, static_cast<int>(value));
}

void TessacqObject::SetParam(const char* name, double value)
{
    CheckSet(_TqSetParamNmFloat(handle_, name, value), name, value);
}

void TessacqObject::SetParam(const char* name, const char* value)
{
    CheckSet(_TqSetParamNmStr(handle_, name, value), name, value);
}

void TessacqObject::SetParam(const char* name, const Surface& value)
{
    const TqHandle surface = value.GetHandle();
    CheckSet(_TqSetParamNmInst(handle_, name, surface), name, static_cast<int>(surface));
}

void TessacqObject::GetParam(TqParamId id, int& value) const
{
    CheckGet(_TqGetParamInt(handle_, id, &value), handle_, id);
}

void TessacqObject::GetParam(TqParamId id, unsigned int& value) const
{
    int read = 0;
    GetParam(id, read);
    value = static_cast<unsigned int>(read);
}

void TessacqObject::GetParam(TqParamId id, double& value) const
{
    CheckGet(_TqGetParamFloat(handle_, id, &value), handle_, id);
}

void TessacqObject::GetParam(TqParamId id, char* buffer, unsigned int bufferSize) const
{
    CheckGet(_TqGetParamStr(handle_, id, buffer, bufferSize), handle_, id);
}

void TessacqObject::GetParam(TqParamId id, void*& value) const
{
    CheckGet(_TqGetParamPtr(handle_, id, &value), handle_, id);
}

void TessacqObject::GetParam(TqParamId id, Surface*& value)
{
    TqHandle surface = 0;
    CheckGet(_TqGetParamInst(handle_, id, &surface), handle_, id);
    value = GetSurface(surface);
}

void TessacqObject::SetParam(TqParamId id, int value)
{
    CheckSet(_TqSetParamInt(handle_, id, value), handle_, id, value);
}

void TessacqObject::SetParam(TqParamId id, unsigned int value)
{
    SetParam(id, static_cast<int>(value));
}

void TessacqObject::SetParam(TqParamId id, double value)
{
    CheckSet(_TqSetParamFloat(handle_, id, value), handle_, id, value);
}

void TessacqObject::SetParam(TqParamId id, const char* value)
{
    CheckSet(_TqSetParamStr(handle_, id, value), handle_, id, value);
}

void TessacqObject::SetParam(TqParamId id, void* value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%p", value);
    CheckSet(_TqSetParamPtr(handle_, id, value), handle_, id, text);
}

void TessacqObject::SetParam(TqParamId id, const Surface& value)
{
    const TqHandle surface = value.GetHandle();
    CheckSet(_TqSetParamInst(handle_, id, surface), handle_, id, static_cast<int>(surface));
}

void TessacqObject::GetParamInfo(TqParamId id, _TQ_PARAMETER_INFO* info) const
{
    CheckGet(_TqGetParamInfo(handle_, id, info), handle_, id);
}

void TessacqObject::EnumerateParameters(TqParameterCallback callback, void* context) const
{
    if (const TqStatus status = _TqEnumerateParameters(handle_, callback, context); status != TQ_OK)
        throw Exception(status, "TqEnumerateParameters failed");
}

void TessacqObject::CreateDriverObject(TqHandle model, const char* kind)
{
    TqHandle created = 0;
    if (const TqStatus status = _TqCreate(model, &created); status != TQ_OK)
        ThrowTessacqException(status, OperationType::Create, kind);
    handle_ = created;
}

TqStatus TessacqObject::DeleteDriverObject()
{
    const TqStatus status = handle_ == 0 ? TQ_OK : _TqDelete(handle_);
    if (status == TQ_OK)
        handle_ = 0;
    return status;
}

} // namespace Zendrel::Tessacq
