#include "Acquisition/ObjectHandler.h"

#include "Tools/Exception.h"
#include "binding/Channel.h"
#include "binding/Surface.h"

#include <cassert>
#include <cstring>
#include <exception>
#include <utility>

namespace Zendrel::TessacqStudio::Acquisition {

namespace {

constexpr unsigned kTextBufferBytes = 4096;

} // namespace

ObjectHandler::ObjectHandler(Tessacq::TessacqObject* object, bool owner) : object_(object), owner_(owner) {}

ObjectHandler::~ObjectHandler()
{
    if (owner_)
        delete object_;
}

ObjectHandler::ObjectHandler(const ObjectHandler& other)
{
    *this = other;
}

ObjectHandler& ObjectHandler::operator=(const ObjectHandler& other)
{
    assert(!owner_ && !other.owner_);
    object_ = other.object_;
    processed_ = other.processed_;
    return *this;
}

void ObjectHandler::SetObject(Tessacq::TessacqObject* object, bool owner)
{
    // The fields change last: callbacks of a channel use them until the driver has deleted it.
    std::exception_ptr refusal;
    if (owner_ && object_) {
        try {
            object_->Delete();
        } catch (const Zendrel::Exception&) {
            refusal = std::current_exception();
        }
        delete object_;
    }
    object_ = object;
    owner_ = owner;
    processed_ = false;
    if (refusal)
        std::rethrow_exception(refusal);
}

void ObjectHandler::Release() noexcept
{
    if (owner_)
        delete object_;
    object_ = nullptr;
    owner_ = false;
    processed_ = false;
}

Tessacq::TessacqObject* ObjectHandler::Detach() noexcept
{
    owner_ = false;
    processed_ = false;
    return std::exchange(object_, nullptr);
}

Tessacq::TessacqObject& ObjectHandler::Object() const
{
    if (!object_)
        throw Tools::Exception("Internal object is NULL.", 0);
    return *object_;
}

Tessacq::Channel* ObjectHandler::GetChannel() const
{
    return static_cast<Tessacq::Channel*>(&Object());
}

Tessacq::Surface* ObjectHandler::GetSurface() const
{
    return static_cast<Tessacq::Surface*>(&Object());
}

TqHandle ObjectHandler::GetHandle() const
{
    return Object().GetHandle();
}

void ObjectHandler::GetParam(TqParamId id, std::string& value) const
{
    char buffer[kTextBufferBytes] = "";
    Object().GetParam(id, buffer, kTextBufferBytes);
    value.assign(buffer, strnlen(buffer, kTextBufferBytes));
}

void ObjectHandler::GetParam(TqParamId id, int& value) const
{
    Object().GetParam(id, value);
}

void ObjectHandler::GetParam(TqParamId id, unsigned int& value) const
{
    Object().GetParam(id, value);
}

void ObjectHandler::GetParam(TqParamId id, unsigned long long& value) const
{
    const unsigned long long low = Get<unsigned int>(id);
    const unsigned long long high = Get<unsigned int>(id + 1);
    value = high << 32 | low;
}

void ObjectHandler::GetParam(TqParamId id, double& value) const
{
    Object().GetParam(id, value);
}

void ObjectHandler::GetParam(TqParamId id, void*& value) const
{
    Object().GetParam(id, value);
}

void ObjectHandler::SetParam(TqParamId id, const std::string& value) const
{
    Object().SetParam(id, value.c_str());
}

void ObjectHandler::SetParam(TqParamId id, int value) const
{
    Object().SetParam(id, value);
}

void ObjectHandler::SetParam(TqParamId id, unsigned int value) const
{
    Object().SetParam(id, value);
}

void ObjectHandler::SetParam(TqParamId id, Tessacq::Surface& surface) const
{
    Object().SetParam(id, surface);
}

void ObjectHandler::SetParam(TqParamId id, double value) const
{
    Object().SetParam(id, value);
}

void ObjectHandler::SetPointer(TqParamId id, void* value) const
{
    Object().SetParam(id, value);
}

void ObjectHandler::RetrieveParamInfo(TqParamId id, TqParameterInfo* info) const
{
    Object().GetParamInfo(id, info);
}

void ObjectHandler::EnumerateParameters(TqParameterCallback callback, void* context) const
{
    Object().EnumerateParameters(callback, context);
}

bool ObjectHandler::IsSupported(TqParamId id) const
{
    try {
        Get<int>(id);
        return true;
    } catch (const Tessacq::Exception& refusal) {
        return refusal.GetCode() != TQ_BAD_PARAMETER && refusal.GetCode() != TQ_NOT_SUPPORTED;
    }
}

} // namespace Zendrel::TessacqStudio::Acquisition
