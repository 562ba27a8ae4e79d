#include "binding/Surface.h"

#include "binding/Loader.h"

#include <limits>
#include <map>
#include <mutex>

namespace Zendrel::Tessacq {
namespace {

/// A context has 32 bits, too few for an address, so it holds a key of this table.
class WrapperTable {
public:
    /// The key is never 0, which a surface without a wrapper reads.
    int Add(Surface* wrapper)
    {
        const std::lock_guard lock(mutex_);
        do {
            lastKey_ = lastKey_ % std::numeric_limits<int>::max() + 1;
        } while (!wrappers_.emplace(lastKey_, wrapper).second);
        return lastKey_;
    }

    void Remove(int key)
    {
        const std::lock_guard lock(mutex_);
        wrappers_.erase(key);
    }

    Surface* Find(int key)
    {
        const std::lock_guard lock(mutex_);
        const auto found = wrappers_.find(key);
        return found == wrappers_.end() ? nullptr : found->second;
    }

private:
    std::mutex mutex_;
    std::map<int, Surface*> wrappers_;
    int lastKey_ = 0;
};

/// Never destroyed: a callback may still need it while the program ends.
WrapperTable& Wrappers()
{
    static auto* const table = new WrapperTable;
    return *table;
}

} // namespace

Surface::Surface() : owned_(true)
{
    CreateDriverObject(TQ_DEFAULT_SURFACE_HANDLE, "Surface");
    Enrol();
}

Surface::Surface(TqHandle handle) : TessacqObject(handle), owned_(false)
{
    Enrol();
}

Surface::~Surface()
{
    Withdraw();
}

void Surface::Delete()
{
    if (const TqStatus status = owned_ ? DeleteDriverObject() : TQ_OK; status != TQ_OK)
        ThrowTessacqException(status, OperationType::Delete, "Surface");
}

void Surface::Reserve()
{
    SetParam(TQ_SurfaceState, TQ_SurfaceState_RESERVED);
}

void Surface::Free()
{
    SetParam(TQ_SurfaceState, TQ_SurfaceState_FREE);
}

Surface* Surface::FromContext(int context)
{
    return Wrappers().Find(context);
}

void Surface::Enrol()
{
    context_ = Wrappers().Add(this);
    try {
        SetParam(TQ_sctxt, context_);
    } catch (const Exception&) {
        Withdraw();
        throw;
    }
}

void Surface::Withdraw()
{
    Wrappers().Remove(context_);
    try {
        // The handle of a surface that went with its channel may name another's surface by now.
        int context = 0;
        if (owned_)
            DeleteDriverObject();
        else if (_TqGetParamInt(GetHandle(), TQ_sctxt, &context) == TQ_OK && context == context_)
            _TqSetParamInt(GetHandle(), TQ_sctxt, 0);
    } catch (const Exception&) {
        // Without the library there is no surface left to tidy.
    }
}

} // namespace Zendrel::Tessacq
