#include "sim/bus/RegisterFile.h"

#include "sim/Failure.h"

namespace Sim {
namespace {

constexpr uint32_t LanesOf(uint32_t widthBytes)
{
    return ~0u >> (32 - 8 * widthBytes);
}

} // namespace

Register& Register::ResetValue(uint32_t resetValue)
{
    value = resetValue_ = resetValue;
    return *this;
}

Register& Register::ReadOnly(uint32_t bits)
{
    readOnly_ = bits;
    return *this;
}

Register& Register::WriteOneToClear(uint32_t bits)
{
    writeOneToClear_ = bits;
    return *this;
}

Register& Register::OnRead(ReadHook hook)
{
    onRead_ = std::move(hook);
    return *this;
}

Register& Register::OnWrite(WriteHook hook)
{
    onWrite_ = std::move(hook);
    return *this;
}

Register& Register::Ungated()
{
    isUngated_ = true;
    return *this;
}

Register& RegisterFile::Add(uint32_t offset)
{
    const auto [entry, isNew] = registers_.try_emplace(offset);
    if (!isNew || offset >= lengthBytes_)
        Fail("%s: register 0x%X is declared twice or outside the range", name_.c_str(), offset);
    return entry->second;
}

void RegisterFile::AddWindow(uint32_t offset, uint32_t lengthBytes, WindowRead read, WindowWrite write)
{
    windows_.push_back({offset, lengthBytes, std::move(read), std::move(write)});
}

void RegisterFile::Reset()
{
    for (auto& [offset, reg] : registers_)
        reg.value = reg.resetValue_;
}

uint32_t RegisterFile::Read(uint32_t offset, uint32_t widthBytes)
{
    const uint32_t lanes = LanesOf(widthBytes);
    Register* reg = FindRegister(offset);
    if (!Answers(reg))
        return lanes;
    if (reg)
        return (reg->onRead_ ? reg->onRead_() : reg->value) & lanes;
    if (const Window* window = FindWindow(offset); window && window->read)
        return window->read(offset - window->offset) & lanes;
    Fail("%s: read of the unknown register 0x%X", name_.c_str(), offset);
    return lanes;
}

void RegisterFile::Write(uint32_t offset, uint32_t written, uint32_t widthBytes)
{
    Register* reg = FindRegister(offset);
    if (!Answers(reg))
        return;
    if (reg) {
        const uint32_t stored = LanesOf(widthBytes) & ~reg->readOnly_ & ~reg->writeOneToClear_;
        reg->value = (reg->value & ~stored & ~(written & reg->writeOneToClear_)) | (written & stored);
        if (reg->onWrite_)
            reg->onWrite_(written);
    } else if (const Window* window = FindWindow(offset); window && window->write) {
        window->write(offset - window->offset, written);
    } else {
        Fail("%s: write of 0x%X to the unknown register 0x%X", name_.c_str(), written, offset);
    }
}

Register* RegisterFile::FindRegister(uint32_t offset)
{
    const auto found = registers_.find(offset);
    return found != registers_.end() ? &found->second : nullptr;
}

const RegisterFile::Window* RegisterFile::FindWindow(uint32_t offset) const
{
    for (const Window& window : windows_) {
        if (offset - window.offset < window.lengthBytes)
            return &window;
    }
    return nullptr;
}

bool RegisterFile::Answers(const Register* reg) const
{
    return !isOpen_ || (reg && reg->isUngated_) || isOpen_();
}

} // namespace Sim
