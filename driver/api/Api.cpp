// The exported functions, but for those on parameters.
#include "tessacq.h"

#include "api/ConfigurationFile.h"
#include "api/ErrorLog.h"
#include "api/Library.h"
#include "api/Text.h"

using namespace Driver;

namespace {

template <typename Call>
TqStatus Logged(std::string_view action, Call call)
{
    return Guarded([&] {
        const TqStatus status = Guarded(call);
        if (status != TQ_OK)
            LogError(std::string(action), status);
        return status;
    });
}

/// A program learns why an open failed only from the log, and it can name none without an open driver:
/// what was logged goes to the installation's log, or to standard error when there is none to write.
template <typename Call>
TqStatus Opening(std::string_view action, Call call)
{
    return Guarded([&] {
        const TqStatus status = Logged(action, call);
        if (status != TQ_OK)
            WriteKeptLines(InstalledLogPath());
        return status;
    });
}

template <typename Call>
TqStatus WithSink(TqHandle instance, Call call)
{
    return Guarded([&] {
        const auto sink = FindSignalSink(instance);
        return sink ? call(*sink) : TQ_INVALID_HANDLE;
    });
}

} // namespace

TqStatus TqOpenDriver(const char*)
{
    return Opening("TqOpenDriver", [] { return OpenDriver(InstalledFamilies(), false); });
}

TqStatus TqOpenDriverMaintenance(const char*)
{
    return Opening("TqOpenDriverMaintenance", [] { return OpenDriver(InstalledFamilies(), true); });
}

TqStatus TqCloseDriver()
{
    return Guarded(CloseDriver);
}

TqStatus TqStartAcq()
{
    return TQ_OK;
}

TqStatus TqStopAcq()
{
    return TQ_OK;
}

TqStatus TqCreate(TqHandle model, TqHandle* instance)
{
    return Logged("TqCreate", [&] { return instance ? CreateObject(model, *instance) : TQ_BAD_PARAMETER; });
}

TqStatus TqCreateNm(const char* modelName, TqHandle* instance)
{
    return Guarded([&] {
        const std::string action = modelName ? "TqCreateNm " + Quoted(modelName) : "TqCreateNm";
        return Logged(action, [&] {
            return modelName && instance ? CreateChannelByName(modelName, *instance) : TQ_BAD_PARAMETER;
        });
    });
}

TqStatus TqDelete(TqHandle instance)
{
    return Logged("TqDelete", [&] { return DeleteObject(instance); });
}

TqStatus TqRegisterCallback(TqHandle instance, TqCallback callback, void* context)
{
    return TqRegisterCallbackEx(instance, callback, nullptr, nullptr, context);
}

TqStatus TqRegisterCallbackEx(TqHandle instance, TqCallback callback, TqThreadHook onThreadStart,
                              TqThreadHook onThreadEnd, void* context)
{
    return WithSink(instance, [&](CSignalSink& sink) {
        return sink.SetCallback({callback, onThreadStart, onThreadEnd, context});
    });
}

TqStatus TqWaitSignal(TqHandle instance, int32_t signal, uint32_t timeoutMs, TqCallbackInfo* info)
{
    return WithSink(instance, [&](CSignalSink& sink) {
        return info ? sink.Wait(signal, timeoutMs, *info) : TQ_BAD_PARAMETER;
    });
}

TqStatus TqGetSignalInfo(TqHandle instance, int32_t signal, TqCallbackInfo* info)
{
    return WithSink(instance, [&](CSignalSink& sink) {
        return info ? sink.GetLastOccurrence(signal, *info) : TQ_BAD_PARAMETER;
    });
}

TqStatus TqBuildFilePath(int32_t kind, const char* folder, const char* name, const char* extension,
                         char* path, uint32_t pathSize)
{
    return Guarded([&]() -> TqStatus {
        if (!name || !path)
            return TQ_BAD_PARAMETER;
        std::string built;
        TQ_TRY(BuildFilePath(kind, folder ? folder : "", name, extension ? extension : "", built));
        return CStringParameter(built).GetStr(path, pathSize);
    });
}

TqStatus TqDoDeviceIo(TqHandle board, uint32_t code, void* input, uint32_t inputSize, void* output,
                      uint32_t outputSize)
{
    return Logged("TqDoDeviceIo", [&] {
        const BoardPtr target = FindBoard(board);
        if (!target)
            return TQ_INVALID_HANDLE;
        if ((!input && inputSize > 0) || (!output && outputSize > 0))
            return TQ_BAD_PARAMETER;
        return target->DeviceIo(code, input, inputSize, output, outputSize) ? TQ_OK : TQ_IO_ERROR;
    });
}
