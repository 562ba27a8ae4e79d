#pragma once

#include "modelc/Declarations.h"
#include "modelc/FormulaParser.h"

namespace ModelCompiler {

/// Compiles the clauses of a code or a sequence. A code joins its sets, so compile codes in model order.
void CompileWords(Driver::CQPXWords& block, const Declaration& declaration, const Scope& scope);

} // namespace ModelCompiler
