#include "api/model/QPXFile.h"

#include "api/Text.h"

#include <bit>
#include <cstring>
#include <type_traits>

namespace Driver {
namespace {

static_assert(std::endian::native == std::endian::little);

constexpr uint32_t kMagic = 0x1A585051; // "QPX" and an end-of-text mark
constexpr uint32_t kVersion = 1;

// One description of each record serves reading and writing. Writing never changes what it visits.

void Visit(auto& file, Instruction& step)
{
    file(step.op, step.symbol, step.constant);
}

void Visit(auto& file, QPXTarget& target)
{
    file(target.onBoard, target.symbol, target.element);
}

void Visit(auto& file, QPXRule& rule)
{
    file(rule.target, rule.value, rule.condition);
}

void Visit(auto& file, QPXItem& item)
{
    file(item.name, item.value, item.condition);
}

void Visit(auto& file, QPXField& field)
{
    file(field.position, field.value);
}

void Visit(auto& file, QPXSignature& signature)
{
    file(signature.target, signature.inputs);
}

void Visit(auto& file, CQPXParameter& p)
{
    file(p.number, p.category, p.level, p.isVolatile, p.isShared, p.movesSequences);
    file(p.value, p.defaultValue, p.minimum, p.maximum, p.relevance);
    file(p.text, p.items, p.elements, p.attribute, p.forward, p.rules);
}

void Visit(auto& file, CQPXCode& code)
{
    file(code.words, code.fields, code.enable, code.delayMs, code.sequence, code.signatures);
}

void Visit(auto& file, CQPXSequence& s)
{
    file(s.words, s.fields, s.enable, s.address, s.count, s.delay, s.delayMs);
}

void VisitSymbol(auto& file, CQPXObject& symbol)
{
    file(symbol.name, symbol.aliases);
    switch (symbol.type) {
    case SymbolType::Code: return file(static_cast<CQPXCode&>(symbol));
    case SymbolType::Sequence: return file(static_cast<CQPXSequence&>(symbol));
    case SymbolType::Set: return file(static_cast<CQPXSet&>(symbol).members);
    case SymbolType::Attribute: return file(static_cast<CQPXAttribute&>(symbol).data);
    default: return file(static_cast<CQPXParameter&>(symbol));
    }
}

class Writer {
public:
    void operator()(auto&&... values) { (Write(values), ...); }

    std::string bytes;

private:
    template <typename T>
    void Write(const T& value)
    {
        if constexpr (std::is_scalar_v<T>) {
            bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
        } else if constexpr (requires { value.size(); }) {
            Write(static_cast<uint32_t>(value.size()));
            for (const auto& element : value)
                Write(element);
        } else {
            Visit(*this, const_cast<T&>(value));
        }
    }
};

/// Once the bytes have run out, everything reads as zero or empty.
class Reader {
public:
    explicit Reader(std::string_view bytes) : rest_(bytes) {}

    void operator()(auto&... values) { (Read(values), ...); }

    bool HasFailed() const { return failed_; }
    bool IsAtEnd() const { return rest_.empty(); }

    uint32_t ReadWord()
    {
        uint32_t word = 0;
        Read(word);
        return word;
    }

private:
    void Read(bool& flag)
    {
        uint8_t byte = 0;
        Read(byte);
        flag = byte != 0;
    }

    template <typename T>
    void Read(T& value)
    {
        if constexpr (std::is_scalar_v<T>) {
            failed_ |= rest_.size() < sizeof value;
            if (failed_)
                return;
            std::memcpy(&value, rest_.data(), sizeof value);
            rest_.remove_prefix(sizeof value);
        } else if constexpr (requires { value.size(); }) {
            // Growing by one element at a time, a false length cannot claim more memory than the file backs.
            for (uint32_t count = ReadWord(); count > 0 && !failed_; --count) {
                value.push_back({});
                Read(value.back());
            }
        } else {
            Visit(*this, value);
        }
    }

    std::string_view rest_;
    bool failed_ = false;
};

} // namespace

std::string SerializeModel(const CQPXSymbolTable& model)
{
    Writer file;
    file(kMagic, kVersion, model.modelClass, model.family, model.revision, model.boardNames);
    file(static_cast<uint32_t>(model.symbols.size()));
    for (const auto& symbol : model.symbols) {
        file(symbol->type);
        VisitSymbol(file, *symbol);
    }
    return std::move(file.bytes);
}

ModelPtr ParseModel(std::string_view bytes, std::string* problem)
{
    const auto refuse = [problem](std::string why) -> ModelPtr {
        if (problem)
            *problem = std::move(why);
        return nullptr;
    };
    Reader file(bytes);
    if (bytes.empty())
        return refuse("it is empty");
    if (file.ReadWord() != kMagic)
        return refuse("it does not begin as a parameter model does");
    if (const uint32_t version = file.ReadWord(); version != kVersion)
        return refuse("it has the format version " + std::to_string(version) + ", where " +
                      std::to_string(kVersion) + " is read");

    auto model = std::make_shared<CQPXSymbolTable>();
    file(model->modelClass, model->family, model->revision, model->boardNames);
    for (uint32_t count = file.ReadWord(); count > 0 && !file.HasFailed(); --count) {
        const uint32_t type = file.ReadWord();
        CQPXObject* symbol = model->Add(static_cast<SymbolType>(type));
        if (!symbol)
            return refuse("its symbol " + std::to_string(model->symbols.size()) +
                          " has the unknown type word " + std::to_string(type));
        VisitSymbol(file, *symbol);
    }
    if (file.HasFailed() && model->symbols.empty())
        return refuse("it ends within its header");
    if (file.HasFailed())
        return refuse("it ends within its symbol " + std::to_string(model->symbols.size() - 1));
    if (!file.IsAtEnd())
        return refuse("bytes follow its last symbol");
    if (const auto fault = model->Link()) {
        const bool isNamed = fault->symbol >= 0 && static_cast<size_t>(fault->symbol) < model->symbols.size();
        return refuse(
            (isNamed ? "its symbol " + Escaped(model->symbols[fault->symbol]->name) : std::string("it")) +
            " is refused: " + fault->reason);
    }
    return model;
}

} // namespace Driver
