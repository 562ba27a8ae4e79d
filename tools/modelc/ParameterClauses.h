#pragma once

#include "modelc/Declarations.h"
#include "modelc/FormulaParser.h"

namespace ModelCompiler {

/// Gives an enumeration its items, so that formulas anywhere can name them. Conditions come later.
void DeclareItems(Driver::CQPXParameter& parameter, const Declaration& declaration,
                  std::optional<size_t> element);

/// Compiles the clauses of a parameter, or those that apply to the element `scope.element`.
void CompileParameter(Driver::CQPXParameter& parameter, const Declaration& declaration, const Scope& scope);

} // namespace ModelCompiler
