#pragma once

#include "CGenericRiscBuilder.h"
#include "framework/CommonBuffer.h"

namespace Bt878 {

/// Writes a transfer's programs in the Bt878's instruction set, into two common buffers that it owns.
class C878RiscBuilder final : public CGenericRiscBuilder {
public:
    /// Without `dma`, or without memory, Setup fails.
    explicit C878RiscBuilder(OsDmaObject* dma);

    uint32_t ProgramBusAddress(uint32_t field) const override;
    void LinkProgram(uint32_t field, uint32_t targetBusAddress) override;
    void UnlinkProgram(uint32_t field) override;

private:
    static constexpr uint32_t kProgramWords = 4096;

    struct Program {
        CCommonBuffer buffer;
        uint32_t length = 0;
        uint32_t endIndex = 0; ///< where the closing SYNC stands, and a link goes

        /// Adds one instruction with its operands; false when they do not fit.
        template <typename... Words>
        bool Append(Words... instruction)
        {
            if (!buffer || length + sizeof...(instruction) > kProgramWords) {
                return false;
            }
            ((buffer.As<uint32_t>()[length++] = instruction), ...);
            return true;
        }
    };

    /// What is left to write of one plane's line.
    struct LineRest {
        uint32_t plane;
        uint64_t offset;
        uint32_t bytes;
    };

    using LineWriter = bool (C878RiscBuilder::*)(uint32_t line, uint32_t field);

    bool BuildPackedProgram(uint32_t field) override;
    bool BuildPlanarProgram(uint32_t field) override;
    bool BuildProgram(uint32_t field, uint32_t fifoMode, LineWriter writeLine);
    bool WritePackedLine(uint32_t line, uint32_t field);
    bool WritePlanarLine(uint32_t line, uint32_t field);
    bool WritePlanarPiece(Program& program, LineRest (&rests)[kMaxPlanes], bool withChroma);
    bool WriteEnd(uint32_t field);

    Program programs_[kProgramCount];
};

} // namespace Bt878
