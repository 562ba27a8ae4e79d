// The objects of a parameter model. A model is immutable once loaded and is shared by every board or
// channel that uses it; values live in their parameter managers. See docs/model-language.md.
#pragma once

#include "api/model/Formula.h"
#include "api/model/Registry.h"

#include <span>
#include <string>
#include <vector>

namespace Driver {

class CParameterManager;
class QelCamWriter;

/// The type words of model files.
enum class SymbolType : uint32_t {
    Code = 0xAF670003,
    Integer = 0xAF670007,
    Enumeration = 0xAF670008,
    String = 0xAF670009,
    Attribute = 0xAF67000A,
    Sequence = 0xAF67000B,
    Set = 0xAF67000D,
    EnumCollection = 0xAF670011,
    IntegerCollection = 0xAF670012,
    Float = 0xAF670016,
    FloatCollection = 0xAF670017,
    Any = 0xFFFFFFFF,
};

constexpr bool IsNumeric(SymbolType type)
{
    return type == SymbolType::Integer || type == SymbolType::Enumeration || type == SymbolType::Float;
}

/// The type of a collection's elements; Any for what is no collection.
constexpr SymbolType ElementType(SymbolType type)
{
    switch (type) {
    case SymbolType::EnumCollection: return SymbolType::Enumeration;
    case SymbolType::IntegerCollection: return SymbolType::Integer;
    case SymbolType::FloatCollection: return SymbolType::Float;
    default: return SymbolType::Any;
    }
}

constexpr bool IsCollection(SymbolType type)
{
    return ElementType(type) != SymbolType::Any;
}

constexpr int kNoSymbol = -1;
constexpr int32_t kMaxEnumValue = TQ_ENUM_FILTER_WORDS * 32;

class CQPXObject {
public:
    virtual ~CQPXObject() = default;

    SymbolType type = SymbolType::Any;
    int index = kNoSymbol;
    std::string name;
    std::vector<std::string> aliases;
};

/// A parameter, of this model or of the associated board's, that a rule or a signature writes.
struct QPXTarget {
    bool onBoard = false;
    int symbol = kNoSymbol; ///< on the board: an index into the model's board names
    Formula element;
};

struct QPXRule {
    QPXTarget target;
    Formula value;
    Formula condition;
};

struct QPXItem {
    std::string name;
    int32_t value = 0;
    Formula condition;
};

/// An integer, float, string or enumeration, or a collection of such symbols.
class CQPXParameter : public CQPXObject {
public:
    static constexpr bool Is(SymbolType type)
    {
        return IsNumeric(type) || IsCollection(type) || type == SymbolType::String;
    }

    uint32_t number = kNoNumber;
    uint32_t category = 0;
    uint32_t level = TQ_LEVEL_PRIVATE;
    bool isVolatile = false;
    bool isShared = false;
    bool movesSequences = false;

    Formula value;        ///< recomputed whenever an input changes
    Formula defaultValue; ///< followed until the parameter is first set
    Formula minimum;
    Formula maximum;
    Formula relevance; ///< 0 tells a user interface to hide the parameter
    std::string text;
    std::vector<QPXItem> items;
    std::vector<int> elements;
    int attribute = kNoSymbol;
    QPXTarget forward; ///< of a board-level parameter: where sets go
    std::vector<QPXRule> rules;

    // Derived when the model is linked.
    std::vector<TqEnumItem> itemList;
    std::vector<int> dependants;     ///< parameters to evaluate again after a change
    std::vector<int> dependentCodes; ///< numbers of the codes that a change makes dirty
    int rank = 0;                    ///< place in the order of evaluation
    bool followsOutside = false;     ///< it, or an input, can change without a set on this object
};

/// Constant words that belong to a parameter, such as the register and mask of an input line.
class CQPXAttribute : public CQPXObject {
public:
    static constexpr bool Is(SymbolType type) { return type == SymbolType::Attribute; }

    std::vector<uint32_t> data;
};

/// A choice of codes, by their numbers.
class CQPXSet : public CQPXObject {
public:
    static constexpr bool Is(SymbolType type) { return type == SymbolType::Set; }

    std::vector<int> members; ///< ascending, which is model order
};

struct QPXField {
    uint32_t position = 0;
    Formula value;
};

/// What codes and sequences share: words for the board, and a condition for sending them.
class CQPXWords : public CQPXObject {
public:
    size_t GetWordCount() const { return words.size(); }

    /// TQ_BAD_PARAMETER when `buffer` is too short, TQ_RANGE_ERROR when a value does not fit its field.
    TqStatus Expand(std::span<uint32_t> buffer, const CParameterManager& parameters) const;
    bool IsEnabled(const CParameterManager& parameters) const;

    std::vector<uint32_t> words;
    std::vector<QPXField> fields; ///< the words that depend on parameters
    Formula enable;
};

/// Words that the board keeps at an address of its own, and a wait that follows them.
class CQPXSequence : public CQPXWords {
public:
    static constexpr bool Is(SymbolType type) { return type == SymbolType::Sequence; }

    // Values of `delay` other than milliseconds.
    static constexpr int32_t kWaitForCommands = -1;
    static constexpr int32_t kWaitForGrabber = -2;
    static constexpr int32_t kComputedDelay = -3;

    int address = kNoSymbol; ///< the integer that receives the on-board address
    int32_t count = 1;       ///< the delay applies only when this is positive
    int32_t delay = 0;
    Formula delayMs;
};

struct QPXSignature {
    QPXTarget target;
    std::vector<Formula> inputs; ///< none: the code's words
};

class CQPXCode : public CQPXWords {
public:
    static constexpr bool Is(SymbolType type) { return type == SymbolType::Code; }

    static constexpr int32_t kNoDelay = -1;
    static constexpr int32_t kSequenceDelay = 0;

    /// Sends the words, then those of the sequence part; does not wait. A disabled code sends nothing.
    TqStatus Execute(const CParameterManager& parameters, QelCamWriter& board) const;
    /// Stores each signature, a positive hash, in its parameter; TQ_BAD_PARAMETER when one is missing.
    TqStatus UpdateSignatures(CParameterManager& parameters) const;

    int number = 0; ///< place among the model's codes
    int32_t delayMs = kNoDelay;
    int sequence = kNoSymbol;
    std::vector<QPXSignature> signatures;
};

} // namespace Driver
