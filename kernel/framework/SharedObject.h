#pragma once

#include "framework/Allocation.h"
#include "framework/Basics.h"

namespace Framework {

/// An object that a process creates and names by index. It lives until its list and its last user
/// have let go. The creator holds the first reference.
class CSharedObject {
public:
    /// The key of the open file whose closing frees the object.
    uint32_t OwnerKey() const { return ownerKey_; }

    void AddRef() { references_.Increment(); }
    /// The last release destroys the object, which may sleep: let go in process context.
    void Release()
    {
        if (references_.Decrement() == 0)
            delete this;
    }
    /// Lets go, unless this is the last reference, which stays with the caller: the way for a deferred
    /// routine to let go, handing the last reference to process context. Never destroys anything.
    [[nodiscard]] bool ReleaseUnlessLast()
    {
        for (uint32_t count = references_.Load(); count > 1;) {
            if (references_.CompareExchange(count, count - 1))
                return true;
        }
        return false;
    }

    /// Called when the object has left its list, with no lock held.
    virtual void OnUnlisted() {}

protected:
    explicit CSharedObject(uint32_t ownerKey) : ownerKey_(ownerKey) {}
    virtual ~CSharedObject() = default;

private:
    uint32_t ownerKey_;
    CAtomic<uint32_t> references_{1};
};

/// One reference to a CSharedObject, or none.
template <typename T>
class CRef {
public:
    CRef() = default;
    /// Adds a reference.
    explicit CRef(T* object) : object_(object)
    {
        if (object_)
            object_->AddRef();
    }
    CRef(const CRef& other) : CRef(other.object_) {}
    CRef(CRef&& other) noexcept { Swap(other); }
    CRef& operator=(CRef other)
    {
        Swap(other);
        return *this;
    }
    ~CRef()
    {
        if (object_)
            object_->Release();
    }

    /// Takes over the first reference of a new object, which may be null.
    static CRef Adopt(T* object)
    {
        CRef reference;
        reference.object_ = object;
        return reference;
    }

    /// Never destroys anything, so it is the way to take a reference out from under a spin lock.
    void Swap(CRef& other)
    {
        T* object = object_;
        object_ = other.object_;
        other.object_ = object;
    }

    T* Get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    T* object_ = nullptr;
};

} // namespace Framework
