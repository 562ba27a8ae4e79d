// The byte streams of archives. Fields travel as they lie in memory, without names or framing.
#pragma once

#if __cplusplus < 202002L
#error "The image library needs C++20: compile with -std=c++20 or a later standard"
#endif

#include <bit>
#include <cstdint>
#include <string>
#include <type_traits>

static_assert(std::endian::native == std::endian::little, "archives are little-endian");

class ZOpaqueSerializer;

/// A stream that either reads or writes, so that one routine both saves and loads an object.
/// It belongs to one thread at a time.
class ZSerializer {
public:
    using ObjectType = int;

    enum FileWriterMode : std::int32_t {
        FileWriterMode_Create = 0, ///< Refuses an existing file with error 1115.
        FileWriterMode_Overwrite = 1,
        FileWriterMode_Append = 2,
    };

    // The caller owns the result. On failure it is null, and the thread's error code says why.
    static ZSerializer* CreateFileReader(const std::string& path);
    static ZSerializer* CreateFileReader(const std::wstring& path);
    static ZSerializer* CreateFileWriter(const std::string& path, FileWriterMode mode);
    static ZSerializer* CreateFileWriter(const std::wstring& path, FileWriterMode mode);
    /// Reads from a copy of `data`.
    static ZSerializer* CreateMemoryReader(const unsigned char* data, unsigned int size);
    static ZSerializer* CreateMemoryWriter();

    ZSerializer(const ZSerializer&) = delete;
    ZSerializer& operator=(const ZSerializer&) = delete;
    virtual ~ZSerializer() = default;

    /// The type of the next object, without consuming it: 0 at the end of the stream, or -1 with the
    /// thread's error code set.
    virtual ObjectType GetNextObjectType() = 0;
    /// Answers 0 on success, also when there is nothing left to close.
    virtual int Close() = 0;
    /// True only for a stream over a caller's FILE.
    virtual int IsFile() const { return 0; }
    /// Copies out a memory stream and answers its length: 0 with error 1302 when it does not fit,
    /// and with error 1003 for other streams.
    virtual unsigned int GetData(unsigned char* buffer, unsigned int size);
    virtual long GetCurrentPos() = 0;

    /// Moves exactly `size` bytes, or throws error 1103 or 1104. `name` only labels the field.
    void _SerializeMemory(void* data, unsigned int size, const char* name);
    template <class Field>
    void Transfer(Field& field, const char* name)
    {
        static_assert(std::is_trivially_copyable_v<Field>);
        _SerializeMemory(&field, sizeof field, name);
    }

    /// A closed stream neither reads nor writes.
    int IsReading() const;
    int IsWriting() const;
    int IsEOS() const;
    /// What is left to read; the largest value for a stream of unknown length.
    std::uint64_t GetRemainingBytes() const;

    /// Popping an empty stack does nothing. A file that cannot seek back throws error 1100.
    void PushStreamPos();
    void PopAndForgetStreamPos();
    void PopAndApplyStreamPos();

protected:
    explicit ZSerializer(ZOpaqueSerializer* implementation) : implementation_(implementation) {}

private:
    ZOpaqueSerializer* implementation_;
};

/// The base of the concrete streams: a serializer that is its own implementation.
class ZOpaqueSerializer : public ZSerializer {
public:
    ObjectType GetNextObjectType() override;

    virtual void _SerializeMemory(void* data, unsigned int size, const char* name) = 0;
    virtual int IsWriting() const = 0;
    virtual int IsReading() const { return !IsWriting(); }
    virtual int IsEOS() const = 0;
    virtual std::uint64_t GetRemainingBytes() const = 0;
    virtual void PushStreamPos() = 0;
    virtual void PopAndForgetStreamPos() = 0;
    virtual void PopAndApplyStreamPos() = 0;

protected:
    ZOpaqueSerializer() : ZSerializer(this) {}

private:
    ObjectType ReadObjectType();
};
