#pragma once

#include "binding/Attachment.h"
#include "binding/Exception.h"

#include <tessacq.h>
#include <tessacq_params.h>

namespace Zendrel::Tessacq {

class Surface;

/// A driver object, by its handle. Every call that the driver refuses throws Exception; destructors
/// never throw. The parameter calls may come from any thread.
class TessacqObject {
public:
    virtual ~TessacqObject() = default;
    TessacqObject(const TessacqObject&) = delete;
    TessacqObject& operator=(const TessacqObject&) = delete;

    TqHandle GetHandle() const { return handle_; }
    Attachment& GetAttachment() { return attachment_; }

    /// The wrapper of a driver surface. Only a channel has surfaces; the others throw TQ_BAD_PARAMETER.
    virtual Surface* GetSurface(TqHandle surface);

    /// Deletes the driver object now, if this wrapper owns one, for a caller that must hear of a
    /// failure. After a success the handle is 0.
    virtual void Delete() {}

    void GetParam(const char* name, int& value) const;
    void GetParam(const char* name, unsigned int& value) const;
    void GetParam(const char* name, double& value) const;
    void GetParam(const char* name, char* buffer, unsigned int bufferSize) const;
    void GetParam(const char* name, Surface*& value);

    void SetParam(const char* name, int value);
    void SetParam(const char* name, unsigned int value);
    void SetParam(const char* name, double value);
    void SetParam(const char* name, const char* value);
    void SetParam(const char* name, const Surface& value);

    void GetParam(TqParamId id, int& value) const;
    void GetParam(TqParamId id, unsigned int& value) const;
    void GetParam(TqParamId id, double& value) const;
    void GetParam(TqParamId id, char* buffer, unsigned int bufferSize) const;
    void GetParam(TqParamId id, void*& value) const;
    void GetParam(TqParamId id, Surface*& value);

    void SetParam(TqParamId id, int value);
    void SetParam(TqParamId id, unsigned int value);
    void SetParam(TqParamId id, double value);
    void SetParam(TqParamId id, const char* value);
    /// An address. Cast one of type char*, or it is taken for a text.
    void SetParam(TqParamId id, void* value);
    void SetParam(TqParamId id, const Surface& value);

    void GetParamInfo(TqParamId id, _TQ_PARAMETER_INFO* info) const;
    /// Runs `callback` on this thread, once for each parameter.
    void EnumerateParameters(TqParameterCallback callback, void* context) const;

protected:
    constexpr explicit TessacqObject(TqHandle handle = 0) : handle_(handle) {}

    /// Makes a driver object of `model` and keeps its handle. `kind` names it in a failure's message.
    void CreateDriverObject(TqHandle model, const char* kind);
    /// Deletes the driver object, if there is one. The handle stays when the driver refuses.
    TqStatus DeleteDriverObject();

private:
    TqHandle handle_;
    Attachment attachment_;
};

} // namespace Zendrel::Tessacq
