#include "modelc/CodeClauses.h"

#include "protocol/CodeWords.h"

#include <algorithm>

namespace ModelCompiler {

using namespace Driver;

namespace {

class ClauseCompiler {
public:
    ClauseCompiler(CQPXWords& block, const Clause& clause, const Scope& scope)
        : block_(block),
          keyword_(clause.keyword),
          model_(*scope.model),
          cursor_(clause.arguments, clause.keyword),
          parser_(cursor_, scope)
    {
    }

    void Run()
    {
        if (keyword_.Is("words"))
            ForEachInList([this] { AddWord(parser_.Parse()); });
        else if (keyword_.Is("command"))
            CompileCommand();
        else if (keyword_.Is("enable"))
            block_.enable = parser_.Parse();
        else if (block_.type == SymbolType::Code)
            CompileCodeClause(static_cast<CQPXCode&>(block_));
        else
            CompileSequenceClause(static_cast<CQPXSequence&>(block_));
        cursor_.ExpectEnd();
    }

private:
    /// A list may end in a comma, as one that `repeat` wrote does.
    void ForEachInList(auto step)
    {
        do
            step();
        while (cursor_.Accept(",") && !cursor_.AtEnd());
    }

    void AddWord(const Formula& formula)
    {
        const double constant = IsConstant(formula) ? formula[0].constant : 0;
        if (!FitsWord(constant))
            throw SourceError(cursor_.Here(), "the value does not fit its field");
        if (!IsConstant(formula))
            block_.fields.push_back({static_cast<uint32_t>(block_.words.size()), formula});
        block_.words.push_back(static_cast<uint32_t>(TruncateToInteger(constant)));
    }

    /// "OPCODE, unit, value": one pair of code words.
    void CompileCommand()
    {
        const Token& name = cursor_.TakeName();
        const auto opcode = std::ranges::find_if(
            Protocol::kOpcodeNames, [&](const auto& candidate) { return name.text == candidate.name; });
        if (opcode == std::end(Protocol::kOpcodeNames))
            throw SourceError(name, "unknown opcode " + name.text);
        cursor_.Expect(",");
        const Formula unit = Combine(Op::Bits, {parser_.Parse(), Constant(kUnitShift), Constant(kUnitBits)});
        AddWord(Combine(Op::BitOr, {Constant(Protocol::CommandWord(opcode->opcode, 0)), unit}));
        AddWord(cursor_.Accept(",") ? parser_.Parse() : Constant(0));
    }

    void CompileCodeClause(CQPXCode& code)
    {
        if (keyword_.Is("in")) {
            ForEachInList([&] { Join(code, parser_.ParseSymbol(SymbolType::Set, "a set")); });
        } else if (keyword_.Is("delay")) {
            code.delayMs = cursor_.Accept("none") ? CQPXCode::kNoDelay : ParseCount();
        } else if (keyword_.Is("sequence")) {
            code.sequence = parser_.ParseSymbol(SymbolType::Sequence, "a sequence");
            code.delayMs = std::max(code.delayMs, CQPXCode::kSequenceDelay);
        } else if (keyword_.Is("signature")) {
            QPXSignature& signature = code.signatures.emplace_back();
            signature.target = parser_.ParseTarget();
            if (cursor_.Accept("of"))
                ForEachInList([&] { signature.inputs.push_back(parser_.Parse()); });
        } else {
            throw SourceError(keyword_, "a code has no clause '" + keyword_.text + "'");
        }
    }

    void Join(const CQPXCode& code, int set)
    {
        std::vector<int>& members = static_cast<CQPXSet&>(*model_.symbols[set]).members;
        if (members.empty() || members.back() != code.number)
            members.push_back(code.number);
    }

    void CompileSequenceClause(CQPXSequence& sequence)
    {
        if (keyword_.Is("address"))
            sequence.address = parser_.ParseSymbol(SymbolType::Integer, "an integer parameter");
        else if (keyword_.Is("count"))
            sequence.count = ParseCount();
        else if (keyword_.Is("delay"))
            CompileSequenceDelay(sequence);
        else
            throw SourceError(keyword_, "a sequence has no clause '" + keyword_.text + "'");
    }

    void CompileSequenceDelay(CQPXSequence& sequence)
    {
        if (cursor_.Accept("commands")) {
            sequence.delay = CQPXSequence::kWaitForCommands;
        } else if (cursor_.Accept("grabber")) {
            sequence.delay = CQPXSequence::kWaitForGrabber;
        } else if (Cursor ahead = cursor_; ahead.Take().kind == TokenKind::Number && ahead.AtEnd()) {
            sequence.delay = ParseCount();
        } else {
            sequence.delay = CQPXSequence::kComputedDelay;
            sequence.delayMs = parser_.Parse();
        }
    }

    int32_t ParseCount() { return static_cast<int32_t>(parser_.ParseInteger(0, INT32_MAX)); }

    static constexpr int kUnitShift = 16;
    static constexpr int kUnitBits = 8;

    CQPXWords& block_;
    const Token& keyword_;
    CQPXSymbolTable& model_;
    Cursor cursor_;
    FormulaParser parser_;
};

} // namespace

void CompileWords(CQPXWords& block, const Declaration& declaration, const Scope& scope)
{
    for (const Clause& clause : declaration.clauses)
        ClauseCompiler(block, clause, scope).Run();
}

} // namespace ModelCompiler
