#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Sim {

/// One register of a model. As declared it stores what is written and reads it back.
class Register {
public:
    using ReadHook = std::function<uint32_t()>;
    using WriteHook = std::function<void(uint32_t written)>;

    /// What is stored. The model reads and changes it freely.
    uint32_t value = 0;

    Register& ResetValue(uint32_t resetValue);
    /// Bits that writes leave alone.
    Register& ReadOnly(uint32_t bits = ~0u);
    /// Bits that a written 1 clears and a written 0 leaves alone.
    Register& WriteOneToClear(uint32_t bits = ~0u);
    /// Answers reads in place of the stored value.
    Register& OnRead(ReadHook hook);
    /// Runs after the stored value has changed.
    Register& OnWrite(WriteHook hook);
    /// The register also works while the file's gate is shut.
    Register& Ungated();

private:
    friend class RegisterFile;

    uint32_t resetValue_ = 0;
    uint32_t readOnly_ = 0;
    uint32_t writeOneToClear_ = 0;
    bool isUngated_ = false;
    ReadHook onRead_;
    WriteHook onWrite_;
};

/// The registers behind one memory range. An access to an offset that was not declared fails the
/// machine. A narrow access must start where its register does, and moves that register's low bytes.
class RegisterFile {
public:
    using WindowRead = std::function<uint32_t(uint32_t offset)>;
    using WindowWrite = std::function<void(uint32_t offset, uint32_t written)>;

    RegisterFile(std::string name, uint32_t lengthBytes) : name_(std::move(name)), lengthBytes_(lengthBytes)
    {
    }

    uint32_t Length() const { return lengthBytes_; }

    /// Declares a register. The reference stays valid.
    Register& Add(uint32_t offset);
    /// Declares a range, such as a memory, whose hooks get the offset within it. One may be empty.
    void AddWindow(uint32_t offset, uint32_t lengthBytes, WindowRead read, WindowWrite write);
    /// While `isOpen` answers false nobody is home: reads give all ones and writes are lost.
    void SetGate(std::function<bool()> isOpen) { isOpen_ = std::move(isOpen); }

    /// The stored value of a declared register.
    uint32_t& operator[](uint32_t offset) { return registers_.at(offset).value; }
    /// Gives every register its reset value.
    void Reset();

    // Accesses from the bus.
    uint32_t Read(uint32_t offset, uint32_t widthBytes = 4);
    void Write(uint32_t offset, uint32_t written, uint32_t widthBytes = 4);

private:
    struct Window {
        uint32_t offset;
        uint32_t lengthBytes;
        WindowRead read;
        WindowWrite write;
    };

    Register* FindRegister(uint32_t offset);
    const Window* FindWindow(uint32_t offset) const;
    bool Answers(const Register* reg) const;

    std::string name_;
    uint32_t lengthBytes_;
    std::map<uint32_t, Register> registers_;
    std::vector<Window> windows_;
    std::function<bool()> isOpen_;
};

} // namespace Sim
