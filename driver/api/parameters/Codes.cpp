#include "api/parameters/Codes.h"

#include "api/os/SysEvent.h"

#include <algorithm>

namespace Driver {
namespace {

using WriteWords = TqStatus (QelCamWriter::*)(std::span<const uint32_t>);

TqStatus Send(const CQPXWords& block, const CParameterManager& parameters, QelCamWriter& board,
              WriteWords write)
{
    if (block.words.empty())
        return TQ_OK;
    // Codes are also sent between frames, where nothing should be allocated. Static TLS: the studio
    // loads this library at run time and unloads it at exit, which the leak check's reading of dynamic
    // TLS blocks does not survive.
    [[gnu::tls_model("initial-exec")]] thread_local std::vector<uint32_t> buffer;
    buffer.resize(block.GetWordCount());
    TQ_TRY(block.Expand(buffer, parameters));
    return (board.*write)(buffer);
}

const CQPXSequence* EnabledSequence(const CQPXCode& code, const CParameterManager& parameters)
{
    const auto* sequence = parameters.GetModel()->Get<CQPXSequence>(code.sequence);
    return sequence && sequence->IsEnabled(parameters) ? sequence : nullptr;
}

TqStatus Delay(const CQPXCode& code, const CParameterManager& parameters, QelCamWriter& board,
               const std::function<TqStatus()>& waitForGrabber)
{
    if (code.delayMs > 0)
        SysSleep(static_cast<uint32_t>(code.delayMs));
    const CQPXSequence* sequence = EnabledSequence(code, parameters);
    if (code.delayMs != CQPXCode::kSequenceDelay || !sequence || sequence->count <= 0)
        return TQ_OK;

    int64_t delayMs = sequence->delay;
    if (sequence->delay == CQPXSequence::kWaitForCommands)
        return board.WaitCommandsDone();
    if (sequence->delay == CQPXSequence::kWaitForGrabber)
        return waitForGrabber ? waitForGrabber() : TQ_OK;
    if (sequence->delay == CQPXSequence::kComputedDelay)
        delayMs = TruncateToInteger(parameters.Dynamic().Evaluate(sequence->delayMs));
    SysSleep(static_cast<uint32_t>(std::clamp<int64_t>(delayMs, 0, INT32_MAX)));
    return TQ_OK;
}

/// FNV-1a, cut to a positive 32-bit integer so that 0 can mean "no signature".
int32_t Hash(std::span<const std::byte> bytes)
{
    uint32_t hash = 0x811C9DC5;
    for (const std::byte byte : bytes)
        hash = (hash ^ std::to_integer<uint32_t>(byte)) * 0x01000193;
    return static_cast<int32_t>(hash % INT32_MAX + 1);
}

} // namespace

TqStatus CQPXWords::Expand(std::span<uint32_t> buffer, const CParameterManager& parameters) const
{
    if (buffer.size() < words.size())
        return TQ_BAD_PARAMETER;
    std::ranges::copy(words, buffer.begin());
    for (const QPXField& field : fields) {
        const double value = parameters.Dynamic().Evaluate(field.value);
        if (!FitsWord(value))
            return TQ_RANGE_ERROR;
        buffer[field.position] = static_cast<uint32_t>(TruncateToInteger(value));
    }
    return TQ_OK;
}

bool CQPXWords::IsEnabled(const CParameterManager& parameters) const
{
    return enable.empty() || parameters.Dynamic().Evaluate(enable) == 1;
}

TqStatus CQPXCode::Execute(const CParameterManager& parameters, QelCamWriter& board) const
{
    if (!parameters.GetModel())
        return TQ_INTERNAL_ERROR;
    if (!IsEnabled(parameters))
        return TQ_OK;
    TQ_TRY(Send(*this, parameters, board, &QelCamWriter::WriteCommands));
    const CQPXSequence* part = EnabledSequence(*this, parameters);
    return part ? Send(*part, parameters, board, &QelCamWriter::WriteRegisterBlock) : TQ_OK;
}

TqStatus CQPXCode::UpdateSignatures(CParameterManager& parameters) const
{
    for (const QPXSignature& signature : signatures) {
        std::vector<double> values;
        for (const Formula& input : signature.inputs)
            values.push_back(parameters.Dynamic().Evaluate(input));
        if (signature.inputs.empty()) {
            std::vector<uint32_t> expanded(words.size());
            TQ_TRY(Expand(expanded, parameters));
            values.assign(expanded.begin(), expanded.end());
        }
        TQ_TRY(parameters.Dynamic().Write(signature.target, Hash(std::as_bytes(std::span(values)))));
    }
    return TQ_OK;
}

TqStatus ApplyCodeSet(CParameterManager& parameters, const CQPXSet* set, CodeFilter filter,
                      QelCamWriter& board, const std::function<TqStatus()>& waitForGrabber)
{
    if (!set)
        return TQ_OK;
    for (const int number : set->members) {
        const CQPXCode& code = *parameters.GetModel()->codes[number];
        if (filter == CodeFilter::DirtyOnly && !parameters.Dynamic().IsDirty(code))
            continue;
        TQ_TRY(code.Execute(parameters, board));
        parameters.Dynamic().MarkClean(code);
        if (code.IsEnabled(parameters))
            TQ_TRY(Delay(code, parameters, board, waitForGrabber));
    }
    return TQ_OK;
}

int ExpandCodeSet(const CParameterManager& parameters, std::string_view setName, std::span<uint32_t> buffer)
{
    const auto* set = parameters.FindModelObject<CQPXSet>(setName);
    if (!set)
        return -1;
    size_t count = 0;
    for (const int number : set->members) {
        const CQPXCode& code = *parameters.GetModel()->codes[number];
        if (code.Expand(buffer.subspan(count), parameters) != TQ_OK)
            return -1;
        count += code.GetWordCount();
    }
    return static_cast<int>(count);
}

} // namespace Driver
