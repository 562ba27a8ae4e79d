// The part of the C API that the studio binds, on top of the scripted driver.
#include "support/studio/scripted/Driver.h"

#include <cstring>
#include <utility>

using namespace Testing::Script;

namespace {

using Lock = Driver::Lock;

/// A parameter, by id or by name.
struct Key {
    Key(TqParamId byId) : id(byId) {}
    Key(const char* byName) : name(byName) {}

    TqParamId id = TQ_NO_PARAM_ID;
    const char* name = nullptr;
};

Driver& TheDriver()
{
    return Driver::Instance();
}

TqStatus Run(const char* function, TqHandle instance, const std::function<void(Lock&)>& body)
{
    return TheDriver().Run({function, instance}, nullptr, [&](Lock& lock, TqParamId) { body(lock); });
}

TqStatus Unsupported(const char* function)
{
    return Run(function, 0, [](Lock&) { throw Failure{TQ_NOT_SUPPORTED}; });
}

TqStatus Set(const char* function, TqHandle instance, Key key, const Value& value)
{
    const TqStatus status =
        TheDriver().Run({function, instance, key.id, ToText(value)}, key.name, [&](Lock&, TqParamId id) {
            key.id = id;
            TheDriver().Set(instance, id, value);
        });
    if (status == TQ_OK)
        TheDriver().RunHook(instance, key.id);
    return status;
}

TqStatus Get(const char* function, TqHandle instance, Key key,
             const std::function<void(const Object&, TqParamId)>& read)
{
    return TheDriver().Run({function, instance, key.id}, key.name,
                           [&](Lock&, TqParamId id) { read(TheDriver().Parameters(instance), id); });
}

template <typename Word>
TqStatus GetWord(const char* function, TqHandle instance, Key key, Word* value)
{
    return Get(function, instance, key, [&](const Object& object, TqParamId id) {
        const std::int64_t wide = object.GetInteger(id);
        if (wide < INT32_MIN || wide > UINT32_MAX)
            throw Failure{TQ_RANGE_ERROR};
        *value = static_cast<Word>(wide);
    });
}

TqStatus GetFloat(const char* function, TqHandle instance, Key key, double* value)
{
    return Get(function, instance, key,
               [&](const Object& object, TqParamId id) { *value = object.GetFloat(id); });
}

TqStatus GetText(const char* function, TqHandle instance, Key key, char* buffer, std::uint32_t bufferSize)
{
    return Get(function, instance, key, [&](const Object& object, TqParamId id) {
        const std::string text = object.GetText(id);
        if (text.size() >= bufferSize)
            throw Failure{TQ_OVERFLOW};
        std::memcpy(buffer, text.c_str(), text.size() + 1);
    });
}

} // namespace

Control* ScriptedDriverControl()
{
    return &TheDriver();
}

TqStatus TqOpenDriver(const char*)
{
    return Run(__func__, 0, [](Lock&) { TheDriver().Open(); });
}

TqStatus TqCloseDriver()
{
    return Run(__func__, 0, [](Lock& lock) { TheDriver().Close(lock); });
}

TqStatus TqStartAcq()
{
    return Run(__func__, 0, [](Lock&) {});
}

TqStatus TqStopAcq()
{
    return Run(__func__, 0, [](Lock&) {});
}

TqStatus TqCreate(TqHandle model, TqHandle* instance)
{
    return Run(__func__, model, [&](Lock&) { *instance = TheDriver().Create(model); });
}

TqStatus TqCreateNm(const char*, TqHandle*)
{
    return Unsupported(__func__);
}

TqStatus TqDelete(TqHandle instance)
{
    return Run(__func__, instance, [&](Lock& lock) { TheDriver().Delete(lock, instance); });
}

TqStatus TqSetParamInt(TqHandle instance, TqParamId id, int32_t value)
{
    return Set(__func__, instance, id, value);
}

TqStatus TqSetParamFloat(TqHandle instance, TqParamId id, double value)
{
    return Set(__func__, instance, id, value);
}

TqStatus TqSetParamStr(TqHandle instance, TqParamId id, const char* value)
{
    return Set(__func__, instance, id, value);
}

TqStatus TqSetParamInst(TqHandle instance, TqParamId id, TqHandle value)
{
    return Set(__func__, instance, id, static_cast<std::int32_t>(value));
}

TqStatus TqGetParamInt(TqHandle instance, TqParamId id, int32_t* value)
{
    return GetWord(__func__, instance, id, value);
}

TqStatus TqGetParamFloat(TqHandle instance, TqParamId id, double* value)
{
    return GetFloat(__func__, instance, id, value);
}

TqStatus TqGetParamInst(TqHandle instance, TqParamId id, TqHandle* value)
{
    return GetWord(__func__, instance, id, value);
}

TqStatus TqGetParamStr(TqHandle instance, TqParamId id, char* buffer, uint32_t bufferSize)
{
    return GetText(__func__, instance, id, buffer, bufferSize);
}

TqStatus TqSetParamNmInt(TqHandle instance, const char* name, int32_t value)
{
    return Set(__func__, instance, name, value);
}

TqStatus TqSetParamNmFloat(TqHandle instance, const char* name, double value)
{
    return Set(__func__, instance, name, value);
}

TqStatus TqSetParamNmStr(TqHandle instance, const char* name, const char* value)
{
    return Set(__func__, instance, name, value);
}

TqStatus TqSetParamNmInst(TqHandle instance, const char* name, TqHandle value)
{
    return Set(__func__, instance, name, static_cast<std::int32_t>(value));
}

TqStatus TqGetParamNmInt(TqHandle instance, const char* name, int32_t* value)
{
    return GetWord(__func__, instance, name, value);
}

TqStatus TqGetParamNmFloat(TqHandle instance, const char* name, double* value)
{
    return GetFloat(__func__, instance, name, value);
}

TqStatus TqGetParamNmInst(TqHandle instance, const char* name, TqHandle* value)
{
    return GetWord(__func__, instance, name, value);
}

TqStatus TqGetParamNmStr(TqHandle instance, const char* name, char* buffer, uint32_t bufferSize)
{
    return GetText(__func__, instance, name, buffer, bufferSize);
}

TqStatus TqSetParamPtr(TqHandle instance, TqParamId id, void* value)
{
    return Set(__func__, instance, id, reinterpret_cast<std::int64_t>(value));
}

TqStatus TqGetParamPtr(TqHandle instance, TqParamId id, void** value)
{
    return Get(__func__, instance, id, [&](const Object& object, TqParamId) {
        *value = reinterpret_cast<void*>(object.GetInteger(id));
    });
}

TqStatus TqGetParamInfo(TqHandle instance, TqParamId id, TqParameterInfo* info)
{
    return Get(__func__, instance, id, [&](const Object& object, TqParamId) { *info = object.Describe(id); });
}

TqStatus TqEnumerateParameters(TqHandle instance, TqParameterCallback callback, void* context)
{
    std::vector<TqParameterInfo> records;
    const TqStatus status =
        Run(__func__, instance, [&](Lock&) { records = TheDriver().Parameters(instance).DescribeAll(); });
    int ordinal = 0;
    for (TqParameterInfo& record : records)
        callback(ordinal++, &record, context);
    return status;
}

TqStatus TqRegisterCallback(TqHandle instance, TqCallback callback, void* context)
{
    return Run(__func__, instance,
               [&](Lock& lock) { TheDriver().RegisterCallback(lock, instance, callback, context); });
}

TqStatus TqRegisterCallbackEx(TqHandle, TqCallback, TqThreadHook, TqThreadHook, void*)
{
    return Unsupported(__func__);
}

TqStatus TqWaitSignal(TqHandle instance, int32_t signal, uint32_t timeoutMs, TqCallbackInfo* info)
{
    return Run(__func__, instance,
               [&](Lock& lock) { *info = TheDriver().WaitSignal(lock, instance, signal, timeoutMs); });
}

TqStatus TqGetSignalInfo(TqHandle instance, int32_t signal, TqCallbackInfo* info)
{
    return Run(__func__, instance, [&](Lock&) { *info = TheDriver().LastSignal(instance, signal); });
}
