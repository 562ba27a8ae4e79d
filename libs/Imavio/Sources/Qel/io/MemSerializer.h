#pragma once

#include "io/Serializer.h"

#include <vector>

/// A stream over a block of memory that it owns.
class ZMemSerializer : public ZOpaqueSerializer {
public:
    void OpenReader(std::vector<unsigned char> bytes);
    void OpenWriter();

    int Close() override { return 0; }
    unsigned int GetData(unsigned char* buffer, unsigned int size) override;
    long GetCurrentPos() override { return static_cast<long>(cursor_); }
    void _SerializeMemory(void* data, unsigned int size, const char* name) override;
    int IsWriting() const override { return writing_; }
    int IsEOS() const override { return cursor_ == bytes_.size(); }
    std::uint64_t GetRemainingBytes() const override { return bytes_.size() - cursor_; }
    void PushStreamPos() override { positions_.push_back(cursor_); }
    void PopAndForgetStreamPos() override;
    /// A writer drops what it wrote since the push.
    void PopAndApplyStreamPos() override;

private:
    std::vector<unsigned char> bytes_;
    std::size_t cursor_ = 0;
    bool writing_ = false;
    std::vector<std::size_t> positions_;
};
