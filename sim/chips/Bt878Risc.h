#pragma once

#include "sim/boards/PictureAdjustment.h"
#include "sim/bus/Board.h"

namespace Sim {

/// One field as the Bt878's decoder puts it into the FIFO.
struct VideoField {
    bool isFirst; ///< the first field of a frame holds its even rows
    TestCard picture;
    bool hasSignal; ///< without one, the lines are all zero
    PixelFormat format;
    uint32_t chromaDivisor; ///< pixels for each sample of a chroma plane; 0 for a packed format
    PictureAdjustment adjustment;
};

/// The Bt878's DMA engine. It fetches each instruction when it gets there, so a patched link takes effect.
class Bt878Risc {
public:
    struct Outcome {
        bool interrupt = false;
        bool ranOutOfData = false; ///< the program wanted more pixels or lines than the field has
    };

    explicit Bt878Risc(Board& board) : board_(board) {}

    void Start(uint32_t busAddress) { programCounter_ = busAddress; }
    uint32_t ProgramCounter() const { return programCounter_; }
    /// The four bits that instructions set and clear.
    uint32_t Marks() const { return marks_; }

    /// Executes until the program waits for something that this field does not bring.
    Outcome Play(const VideoField& field);

private:
    enum class Stage { BeforeLines, InLines, Ended };

    /// The rest of the current line of one plane.
    struct Fifo {
        std::vector<uint8_t> line;
        size_t position = 0;
    };

    /// False when the instruction has to wait, or is broken.
    bool Execute(uint32_t instruction);
    bool Synchronise(uint32_t fifoCode);
    bool WritePiece(uint32_t instruction, bool planar, bool withChroma);
    void LoadNextLine();
    bool Drain(Fifo& fifo, uint32_t byteCount, uint32_t busAddress);
    uint32_t Operand(uint32_t index);

    Board& board_;
    uint32_t programCounter_ = 0;
    uint32_t marks_ = 0;

    // The field that is being played.
    const VideoField* field_ = nullptr;
    Stage stage_ = Stage::Ended;
    uint32_t nextLine_ = 0;
    Fifo fifos_[3];
    Outcome outcome_;
};

} // namespace Sim
