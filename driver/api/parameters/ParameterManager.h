#pragma once

#include "api/Status.h"
#include "api/parameters/Collection.h"
#include "api/parameters/DynamicParameterMgr.h"
#include "api/parameters/ParameterLock.h"
#include "api/parameters/StaticParameterMgr.h"

namespace Driver {

constexpr int kNoParameter = -1;

/// The parameters of one object by local index: the symbol index for those of its model, from
/// kFirstStaticIndex on for the compiled-in ones. Every operation that answers a status takes the
/// object's lock; hold it yourself while you use a value object or Dynamic().
class CParameterManager {
public:
    static constexpr int kFirstStaticIndex = 0x10000;

    virtual ~CParameterManager() = default;
    CParameterManager(const CParameterManager&) = delete;
    CParameterManager& operator=(const CParameterManager&) = delete;

    CParameterLock& GetLock() const { return lock_; }
    CDynamicParameterMgr& Dynamic() { return dynamic_; }
    const CDynamicParameterMgr& Dynamic() const { return dynamic_; }
    /// Null for an object without a model.
    const CQPXSymbolTable* GetModel() const { return dynamic_.GetModel(); }
    /// Changes whenever a name may come to mean another parameter, or none.
    uint64_t GetLayoutVersion() const { return staticsVersion_ + dynamic_.GetModelVersion(); }

    // Each answers kNoParameter for a parameter that the object lacks.
    int FindParamByName(std::string_view name) const;
    int FindParamById(TqParamId id) const;
    int FindModelParam(std::string_view name, SymbolType type) const;

    /// The value object as it stands; null for a bad index. Storing into it directly bypasses bounds,
    /// formulas, dirty marks and the binder, which suits counters.
    CParameter* GetParameter(int index) const;
    /// Likewise by name; null also when the parameter is not of the class T.
    template <typename T>
    T* FindValue(std::string_view name) const
    {
        return dynamic_cast<T*>(GetParameter(FindParamByName(name)));
    }
    /// Null for compiled-in parameters.
    const CQPXObject* GetModelObject(int index) const;
    /// A code, set or other object of the model; null when absent or of another class.
    template <typename T>
    const T* FindModelObject(std::string_view name) const
    {
        return GetModel() ? GetModel()->Find<T>(name) : nullptr;
    }

    /// The value object after its getter has refreshed it; null, with a status, on failure.
    CParameter* GetParamByIndex(int index, uint32_t element, TqStatus& status);
    TqStatus GetInt(int index, int32_t& value, uint32_t element = 0);
    TqStatus GetFloat(int index, double& value, uint32_t element = 0);
    TqStatus GetStr(int index, std::string& text, uint32_t element = 0);

    /// Stores the value, after the model's checks, and runs the setter. Only a set that is not
    /// `internal` is refused by a read-only parameter.
    TqStatus SetParamByIndex(int index, const CValue& value, uint32_t element = 0, bool internal = true);

    /// Replaces a parameter's binder; does nothing for a bad index.
    void Bind(int index, const CParameterBinder& binder);

    /// Adds the compiled-in parameter `id`, under the registry's name, and answers its index.
    int AddStatic(TqParamId id, StaticAttributes attributes, CParameter& value,
                  const CParameterBinder& binder = {});
    /// Likewise for one that has no number.
    int AddUnnumbered(const char* name, StaticAttributes attributes, CParameter& value,
                      const CParameterBinder& binder = {});
    void RemoveStaticNumber(TqParamId id)
    {
        statics_.RemoveNumber(NumberOf(id));
        ++staticsVersion_;
    }

protected:
    CParameterManager() = default;

    /// Runs after the outermost successful set, whose status it gives.
    virtual TqStatus CommitParameters() { return TQ_OK; }

    CStaticParameterMgr::Entry* StaticEntry(int index) const;
    int StaticCount() const { return statics_.GetCount(); }

    /// GetParamByIndex and SetParamByIndex for a caller that holds the lock: a set or a get of the
    /// application is a few hundred instructions, and each level of the lock costs a dozen more.
    CParameter* GetHeld(int index, uint32_t element, TqStatus& status);
    TqStatus SetHeld(int index, const CValue& value, uint32_t element, bool internal);

private:
    /// `index` must name a parameter.
    CParameterBinder& BinderOf(int index);
    bool IsReadOnly(int index, uint32_t element) const;
    TqStatus StoreAndNotify(int index, const CValue& value, uint32_t element);
    TqStatus StoreOrRestore(int index, const CValue& value, uint32_t element);
    TqStatus Store(int index, const CValue& value, uint32_t element);

    mutable CParameterLock lock_;
    mutable CStaticParameterMgr statics_;
    uint64_t staticsVersion_ = 0;
    CDynamicParameterMgr dynamic_;
};

} // namespace Driver
