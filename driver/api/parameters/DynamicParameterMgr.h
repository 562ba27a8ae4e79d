#pragma once

#include "api/model/QPXSymbolTable.h"
#include "api/parameters/ParameterSignaler.h"

#include <array>

namespace Driver {

class CMutex;

/// The value of a shared parameter, in common memory.
struct SharedValue {
    double value;
    bool isSet;
};
using SharedValues = std::array<SharedValue, kMaxSharedValues>;

/// The values of one object's model parameters, and the engine that keeps them in step with the model's
/// formulas. Indexes are symbol indexes. Call with the lock of the owning parameter manager held.
class CDynamicParameterMgr final : private FormulaInputs {
public:
    /// What a parameter held, for undoing a set.
    struct SavedValue {
        std::string text;
        double number = 0;
        bool isExplicit = false;
    };

    /// Creates the values. Forgets everything of an earlier model.
    void SetModel(ModelPtr model);
    /// Null before SetModel.
    const CQPXSymbolTable* GetModel() const { return model_.get(); }
    /// Changes whenever the model or its value objects are replaced.
    uint64_t GetModelVersion() const { return modelVersion_; }

    /// Makes `board`, which may be null, the manager that "board." and board-level parameters refer to.
    void SetAssociated(CParameterManager* board);
    /// Keeps the shared parameters in `values` from now on, guarded by `lock`.
    void ShareValues(SharedValues& values, CMutex& lock);

    /// Null when `index` names no parameter.
    CParameter* GetValue(int index) const;
    /// `index` must name a parameter, here and below.
    CParameterBinder& Binder(int index) { return slots_[index].binder; }

    /// Checks and stores a value, runs the on-set rules and evaluates what depends on it again.
    TqStatus Set(int index, const CValue& value, uint32_t element);
    SavedValue Save(int index, uint32_t element) const;
    void Restore(int index, uint32_t element, const SavedValue& saved);

    /// Catches up with what has changed on the board or in other processes.
    void RefreshVolatile();
    /// The same, if it can matter to this parameter.
    void RefreshFor(int index, uint32_t element);
    void Describe(int index, std::optional<uint32_t> element, TqParameterInfo& info);
    /// The `data` of a parameter or of one of its elements; null when it has none.
    const CQPXAttribute* GetAttribute(int index, uint32_t element) const;
    /// The model's definition of a parameter or of one of its elements; null when there is no such one.
    const CQPXParameter* GetDefinition(int index, uint32_t element) const
    {
        return GetValue(index) ? Resolve(index, element) : nullptr;
    }

    double Evaluate(const Formula& formula, SetValues set = {}) const;
    /// Stores into the target of a rule or signature, without checks. TQ_BAD_PARAMETER when it is absent.
    TqStatus Write(const QPXTarget& target, double value, SetValues set = {});

    /// A code is dirty from a change of a parameter that it reads until it is marked clean.
    bool IsDirty(const CQPXCode& code) const { return dirtyCodes_[code.number]; }
    void MarkClean(const CQPXCode& code) { dirtyCodes_[code.number] = false; }

    /// True from a change that moves the on-board sequences until they are laid out again.
    bool IsSequenceLayoutStale() const { return isLayoutStale_; }
    bool HasSequences() const;
    /// Gives the enabled sequences addresses from `address` on, and leaves it after the last one.
    /// Disabled ones get -1. When they would pass `limit` the layout stays stale: TQ_INTERNAL_ERROR.
    TqStatus AssignSequenceAddresses(uint32_t& address, uint32_t limit = UINT32_MAX);

private:
    class SharedAccess;

    struct Slot {
        const CQPXParameter* definition = nullptr;
        std::unique_ptr<CParameter> value;
        CParameterBinder binder;
        bool isExplicit = false;            ///< set by someone, so that it no longer follows its default
        std::unique_ptr<uint32_t[]> filter; ///< made when it is first described
    };

    double Load(uint32_t symbol, double element) const override;
    double LoadBoard(uint32_t boardName, double element) const override;

    void CreateValues();
    /// The parameter itself or its element; null when there is no such element.
    const CQPXParameter* Resolve(int index, uint32_t element) const;
    double Number(const CQPXParameter& parameter) const;
    bool Holds(const Formula& condition, SetValues set = {}) const;

    TqStatus Validate(const CQPXParameter& parameter, const CValue& value, double& number) const;
    TqStatus RunRules(const CQPXParameter& parameter, SetValues set);
    double Compute(const CQPXParameter& parameter) const;
    double ChooseItem(const CQPXParameter& parameter, double wanted) const;
    bool IsAllowed(const CQPXParameter& parameter, double item) const;

    void StoreExplicit(const CQPXParameter& parameter, double number);
    void Store(const CQPXParameter& parameter, double number);
    void MarkStale(const CQPXParameter& parameter);
    void EvaluateStale();

    void DescribeValues(const CQPXParameter& parameter, TqParameterInfo& info);
    const uint32_t* UpdateFilter(const CQPXParameter& parameter);

    ModelPtr model_;
    uint64_t modelVersion_ = 0;
    std::vector<Slot> slots_;
    std::vector<bool> dirtyCodes_;
    bool isLayoutStale_ = true;

    // By rank: the parameters whose inputs have changed.
    std::vector<bool> stale_;
    size_t staleCount_ = 0;
    size_t firstStale_ = 0;

    CParameterManager* board_ = nullptr;
    std::vector<int> boardIndexes_; ///< of the model's board names, in the board's manager

    SharedValues* sharedValues_ = nullptr;
    CMutex* sharedLock_ = nullptr;
};

} // namespace Driver
