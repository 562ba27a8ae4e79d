#pragma once

#include "protocol/IsspVectors.h"

namespace Framework {

using PsocBlock = uint8_t[Protocol::kPsocBlockBytes];

/// A program for a PSoC. The getters need a successful Load.
class PsocCode {
public:
    virtual bool Load() = 0;
    virtual uint32_t GetBlockCount() const = 0;
    virtual uint16_t GetChecksum() const = 0;
    virtual void GetSecurityData(PsocBlock& data) const = 0;
    virtual void GetBlock(uint32_t index, uint16_t* address, PsocBlock& data) const = 0;

protected:
    ~PsocCode() = default;
};

/// A program as Intel HEX text with two-character line ends: its blocks, then the security bytes and
/// the checksum, each behind an extended-address record. The text is not copied.
class IntelHex final : public PsocCode {
public:
    IntelHex(const char* text, uint32_t length) : text_(text), length_(length) {}

    bool Load() override;
    uint32_t GetBlockCount() const override { return blockCount_; }
    uint16_t GetChecksum() const override { return checksum_; }
    void GetSecurityData(PsocBlock& data) const override;
    void GetBlock(uint32_t index, uint16_t* address, PsocBlock& data) const override;

private:
    class Record;

    bool Validate() const;
    void CountBlocks();
    bool FindSecurityAndChecksum();
    const char* FindAfterExtendedAddress(uint32_t dataBytes) const;

    const char* text_;
    uint32_t length_;
    uint32_t blockCount_ = 0;
    uint16_t checksum_ = 0;
    const char* securityRecord_ = nullptr;
};

} // namespace Framework
