// The outline of a model source: its declarations and their clauses, with formulas still unread.
#pragma once

#include "api/model/QPXSymbolTable.h"
#include "modelc/Tokens.h"

namespace ModelCompiler {

/// One statement in a declaration's block.
struct Clause {
    Token keyword; ///< "on" for each rule of an `on set` block
    TokenSpan arguments;
    std::optional<size_t> element; ///< set inside an `element` block

    bool AppliesTo(std::optional<size_t> candidate) const { return !element || element == candidate; }
};

struct Declaration {
    Driver::SymbolType type;
    Token name;
    size_t elementCount = 0;
    std::vector<Clause> clauses; ///< those of its amendments too
};

struct Outline {
    Driver::ModelClass modelClass = Driver::ModelClass::Channel;
    uint32_t family = 0;
    uint32_t revision = 1;
    std::vector<Declaration> declarations;
};

/// The outline refers to `tokens`, which must not be empty.
Outline ParseOutline(const Tokens& tokens);

} // namespace ModelCompiler
