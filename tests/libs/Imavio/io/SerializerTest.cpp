#include "io/FileSerializer.h"
#include "io/FileUtilities.h"
#include "support/Files.h"
#include "support/imavio/Streams.h"

using namespace Testing;
using Stream = std::unique_ptr<ZSerializer>;

namespace {

TEST(Serializer, PeeksAtAHeaderWithoutConsumingIt)
{
    const struct {
        Bytes bytes;
        int type, code;
    } cases[] = {{{0x5A, 35, 4, 0x7D}, 35, 0},
                 {{}, 0, 0},
                 {{0x5A, 35, 4, 0}, -1, 1105},
                 {{0x5B}, -1, 1105},
                 {{0x5A, 35}, -1, 1103}};
    const TemporaryDirectory folder;
    for (const auto& c : cases) {
        WriteFile(folder / "header", std::string(c.bytes.begin(), c.bytes.end()));
        const Stream streams[] = {Stream(ZSerializer::CreateFileReader((folder / "header").wstring())),
                                  Stream(ZSerializer::CreateMemoryReader(c.bytes.data(), c.bytes.size()))};
        for (const Stream& stream : streams) {
            EXPECT_EQ(stream->GetNextObjectType(), c.type);
            EXPECT_EQ(TakeError(), c.code);
            EXPECT_EQ(stream->GetCurrentPos(), 0);
        }
    }
    EXPECT_EQ(Stream(ZSerializer::CreateMemoryWriter())->GetNextObjectType(), -1);
    EXPECT_EQ(TakeError(), 1113);
}

TEST(Serializer, WritersReplaceAppendOrRefuse)
{
    ZOk();
    const TemporaryDirectory folder;
    const std::string path = folder / "file";
    const struct {
        int mode, code;
        const char* content;
    } steps[] = {{0, 0, "x"}, {2, 0, "xx"}, {0, 1115, "xx"}, {1, 0, "x"}};
    for (const auto& step : steps) {
        char byte = 'x';
        if (const Stream writer{ZSerializer::CreateFileWriter(path, ZSerializer::FileWriterMode(step.mode))})
            writer->Transfer(byte, "byte");
        EXPECT_EQ(TakeError(), step.code);
        EXPECT_EQ(ReadFile(path), step.content);
    }

    for (const wchar_t* badPath : {L"", L"/no/such/file", L"\xD800"}) {
        EXPECT_EQ(ZSerializer::CreateFileReader(badPath), nullptr);
        EXPECT_EQ(TakeError(), 1102);
    }

    // Wide paths and memory blocks come from the same factories.
    const std::wstring widePath = (folder / "wide").wstring();
    int field = 0x01020304;
    if (const Stream writer{ZSerializer::CreateFileWriter(widePath, ZSerializer::FileWriterMode(0))}) {
        EXPECT_TRUE(writer->IsWriting());
        writer->Transfer(field, "field");
        unsigned char none[4];
        EXPECT_EQ(writer->GetData(none, sizeof none), 0u);
        EXPECT_EQ(TakeError(), 1003);
    }
    EXPECT_EQ(ZSerializer::CreateFileWriter(widePath, ZSerializer::FileWriterMode(0)), nullptr);
    EXPECT_EQ(TakeError(), 1115);
    const Stream fileReader{ZSerializer::CreateFileReader(widePath)};
    ASSERT_TRUE(fileReader);
    field = 0;
    fileReader->Transfer(field, "field");
    EXPECT_EQ(field, 0x01020304);

    const Stream memoryWriter{ZSerializer::CreateMemoryWriter()};
    memoryWriter->Transfer(field, "field");
    unsigned char bytes[4] = {};
    EXPECT_EQ(memoryWriter->GetData(bytes, sizeof bytes), 4u);
    const Stream memoryReader{ZSerializer::CreateMemoryReader(bytes, sizeof bytes)};
    EXPECT_TRUE(memoryReader->IsReading());
    field = 0;
    memoryReader->Transfer(field, "field");
    EXPECT_EQ(field, 0x01020304);
    EXPECT_TRUE(memoryReader->IsEOS());
}

TEST(Serializer, AClosedFileIsHarmless)
{
    ZFileSerializer file;
    file.OpenReader("/dev/null");
    file.PushStreamPos();
    EXPECT_EQ(file.Close(), 0);
    EXPECT_EQ(file.Close(), 0);
    file.PopAndApplyStreamPos();
    file.PopAndForgetStreamPos();
    EXPECT_TRUE(file.IsEOS());
    int field;
    EXPECT_THROW(file.Transfer(field, "field"), Z_ERRORS);
}

TEST(Serializer, ACallersFileIsReadFromWhereItStandsAndLeftOpen)
{
    const ZFileUtilities::FileHandle file(std::tmpfile());
    const std::vector<unsigned char> bytes(300, 7);
    std::fwrite(bytes.data(), 1, bytes.size(), file.get());
    std::fseek(file.get(), 100, SEEK_SET);
    {
        ZFilePointerSerializer reader(file.get(), 0);
        EXPECT_EQ(reader.IsFile(), 1);
        EXPECT_TRUE(reader.IsReading());
        EXPECT_FALSE(reader.IsWriting());
        EXPECT_EQ(reader.GetCurrentPos(), 100);
        unsigned char block[199];
        reader._SerializeMemory(block, sizeof block, "block");
        EXPECT_FALSE(reader.IsEOS());
        reader._SerializeMemory(block, 1, "last");
        EXPECT_TRUE(reader.IsEOS());
        EXPECT_EQ(reader.Close(), 0);
    }
    EXPECT_EQ(std::ftell(file.get()), 300);

    ZFilePointerSerializer writer(file.get(), 1);
    EXPECT_TRUE(writer.IsWriting());
    EXPECT_FALSE(writer.IsEOS());
    ZFileSerializer named;
    EXPECT_EQ(named.IsFile(), 0);
}

TEST(Serializer, AMemoryWriterGoesBackAndAReaderStopsAtTheEnd)
{
    MemoryWriter memory;
    int field = 7;
    memory.Transfer(field, "kept");
    memory.PushStreamPos();
    memory.Transfer(field, "dropped");
    memory.PopAndApplyStreamPos();
    EXPECT_EQ(memory.Written(), Fields({7}));
    unsigned char small[3];
    EXPECT_EQ(memory.GetData(small, sizeof small), 0u);
    EXPECT_EQ(TakeError(), 1302);

    memory.OpenReader(Join({Fields({9}), {1, 2}}));
    memory.Transfer(field, "first");
    EXPECT_EQ(field, 9);
    EXPECT_THAT([&] { memory.Transfer(field, "short"); }, ThrowsCode(1103));
}

} // namespace
