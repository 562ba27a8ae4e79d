#include "modelc/Compiler.h"

#include "api/model/QPXFile.h"
#include "modelc/CodeClauses.h"
#include "modelc/ParameterClauses.h"
#include "modelc/Preprocessor.h"

namespace ModelCompiler {

using namespace Driver;

namespace {

/// Makes all symbols first and compiles their clauses after, so that the order of declarations is free.
class ModelBuilder {
public:
    explicit ModelBuilder(const Outline& outline)
    {
        model_.modelClass = outline.modelClass;
        model_.family = outline.family;
        model_.revision = outline.revision;
        for (const Declaration& declaration : outline.declarations)
            Declare(declaration);
    }

    std::string Build()
    {
        for (size_t symbol = 0; symbol < origins_.size(); ++symbol)
            CompileClauses(*model_.symbols[symbol], origins_[symbol]);
        if (const auto fault = model_.Link()) {
            const size_t symbol = std::min(static_cast<size_t>(fault->symbol), origins_.size() - 1);
            throw SourceError(origins_[symbol].declaration->name,
                              model_.symbols[fault->symbol]->name + ": " + fault->reason);
        }
        return SerializeModel(model_);
    }

private:
    struct Origin {
        const Declaration* declaration;
        std::optional<size_t> element;
    };

    CQPXObject& AddSymbol(SymbolType type, const std::string& name, Origin origin)
    {
        // The library would refuse the model anyway, but only after its clauses were compiled.
        if (model_.symbols.size() == kMaxSymbols)
            throw SourceError(origin.declaration->name, "the model has too many symbols");
        CQPXObject& symbol = *model_.Add(type);
        symbol.name = name;
        origins_.push_back(origin);
        AddName(symbol.name, symbol.index);
        if (type == SymbolType::Enumeration)
            DeclareItems(static_cast<CQPXParameter&>(symbol), *origin.declaration, origin.element);
        return symbol;
    }

    void AddName(std::string_view name, int symbol)
    {
        if (!names_.emplace(name, symbol).second)
            throw SourceError(origins_[symbol].declaration->name, std::string(name) + " is declared twice");
    }

    void Declare(const Declaration& declaration)
    {
        const bool isParameter = CQPXParameter::Is(declaration.type);
        const RegisteredParameter* registered = isParameter ? FindRegistered(declaration.name.text) : nullptr;
        const std::string name = registered ? registered->name : declaration.name.text;
        CQPXObject& symbol = AddSymbol(declaration.type, name, {&declaration, std::nullopt});
        if (!isParameter)
            return;

        auto& parameter = static_cast<CQPXParameter&>(symbol);
        if (registered) {
            parameter.number = registered->number;
            for (const char* alias : registered->aliases) {
                parameter.aliases.emplace_back(alias);
                AddName(alias, parameter.index);
            }
        }
        for (size_t i = 0; i < declaration.elementCount; ++i) {
            const std::string elementName = name + "." + std::to_string(i);
            const SymbolType type = ElementType(declaration.type);
            parameter.elements.push_back(AddSymbol(type, elementName, {&declaration, i}).index);
        }
    }

    void CompileClauses(CQPXObject& symbol, const Origin& origin)
    {
        const Declaration& declaration = *origin.declaration;
        Spend(declaration, origin.element);
        const Scope scope{&model_, &names_, declaration.name.text, origin.element, ""};
        if (CQPXParameter::Is(symbol.type))
            CompileParameter(static_cast<CQPXParameter&>(symbol), declaration, scope);
        else if (symbol.type != SymbolType::Set)
            CompileWords(static_cast<CQPXWords&>(symbol), declaration, scope);
        else if (!declaration.clauses.empty())
            throw SourceError(declaration.name, "a set has no clauses; codes join it with 'in'");
    }

    /// Each element of a collection looks at the clauses of all and compiles many, so the work grows as
    /// their product. A clause costs about as much as eight of its tokens.
    void Spend(const Declaration& declaration, std::optional<size_t> element)
    {
        for (const Clause& clause : declaration.clauses) {
            work_ += clause.AppliesTo(element) ? 8 + clause.arguments.size() : 1;
            if (work_ > kMaxClauseWork)
                throw SourceError(
                    declaration.name,
                    "too many clauses to compile, counting those of a collection once for each element");
        }
    }

    // The largest model costs about 15,000.
    static constexpr size_t kMaxClauseWork = 1 << 18;

    CQPXSymbolTable model_;
    NameIndex names_;
    size_t work_ = 0;             ///< spent on clauses so far
    std::vector<Origin> origins_; ///< of the declared symbols, which come before the attributes
};

} // namespace

CompiledModel Compile(const std::filesystem::path& source,
                      const std::vector<std::filesystem::path>& includeFolders)
{
    Preprocessor preprocessor(includeFolders);
    const Tokens tokens = preprocessor.Run(source);
    if (tokens.empty())
        throw std::runtime_error(source.string() + ":1: the file holds no model");
    const Outline outline = ParseOutline(tokens);
    return {ModelBuilder(outline).Build(), preprocessor.FilesRead()};
}

} // namespace ModelCompiler
