#include "io/Serializer.h"

#include "core/Exception.h"
#include "io/FileSerializer.h"
#include "io/MemSerializer.h"
#include "io/ObjectHeader.h"

#include <memory>

using Zendrel::Imavio::Exception;

namespace {

template <class Serializer, class Open>
ZSerializer* Create(Open open)
{
    try {
        auto serializer = std::make_unique<Serializer>();
        open(*serializer);
        return serializer.release();
    } catch (const Exception& exception) {
        ZSetError(exception.GetCode());
    } catch (...) {
        ZSetError(Z_ERROR_INTERNAL);
    }
    return nullptr;
}

} // namespace

ZSerializer* ZSerializer::CreateFileReader(const std::string& path)
{
    return Create<ZFileSerializer>([&](auto& file) { file.OpenReader(path); });
}

ZSerializer* ZSerializer::CreateFileReader(const std::wstring& path)
{
    return Create<ZFileSerializer>([&](auto& file) { file.OpenReader(path); });
}

ZSerializer* ZSerializer::CreateFileWriter(const std::string& path, FileWriterMode mode)
{
    return Create<ZFileSerializer>([&](auto& file) { file.OpenWriter(path, mode); });
}

ZSerializer* ZSerializer::CreateFileWriter(const std::wstring& path, FileWriterMode mode)
{
    return Create<ZFileSerializer>([&](auto& file) { file.OpenWriter(path, mode); });
}

ZSerializer* ZSerializer::CreateMemoryReader(const unsigned char* data, unsigned int size)
{
    return Create<ZMemSerializer>([&](auto& memory) { memory.OpenReader({data, data + size}); });
}

ZSerializer* ZSerializer::CreateMemoryWriter()
{
    return Create<ZMemSerializer>([](auto& memory) { memory.OpenWriter(); });
}

unsigned int ZSerializer::GetData(unsigned char* /*buffer*/, unsigned int /*size*/)
{
    ZSetError(Z_ERROR_INVALID_OPERATION);
    return 0;
}

void ZSerializer::_SerializeMemory(void* data, unsigned int size, const char* name)
{
    implementation_->_SerializeMemory(data, size, name);
}

int ZSerializer::IsReading() const
{
    return implementation_->IsReading();
}

int ZSerializer::IsWriting() const
{
    return implementation_->IsWriting();
}

int ZSerializer::IsEOS() const
{
    return implementation_->IsEOS();
}

std::uint64_t ZSerializer::GetRemainingBytes() const
{
    return implementation_->GetRemainingBytes();
}

void ZSerializer::PushStreamPos()
{
    implementation_->PushStreamPos();
}

void ZSerializer::PopAndForgetStreamPos()
{
    implementation_->PopAndForgetStreamPos();
}

void ZSerializer::PopAndApplyStreamPos()
{
    implementation_->PopAndApplyStreamPos();
}

ZSerializer::ObjectType ZOpaqueSerializer::GetNextObjectType()
{
    ObjectType type = -1;
    PushStreamPos();
    try {
        type = ReadObjectType();
    } catch (const Exception& exception) {
        ZSetError(exception.GetCode());
    } catch (...) {
        ZSetError(Z_ERROR_ARCHIVE_ACCESS);
    }
    PopAndApplyStreamPos();
    return type;
}

ZSerializer::ObjectType ZOpaqueSerializer::ReadObjectType()
{
    if (!IsReading())
        throw Exception(Z_ERROR_SERIALIZER_NOT_READING);
    if (IsEOS())
        return 0;

    ZObjectHeader header{};
    Transfer(header.fileSig, "fileSig");
    if (header.fileSig != ZObjectHeader::kFileSignature)
        throw Exception(Z_ERROR_BAD_FILE_FORMAT);
    Transfer(header.objType, "objType");
    Transfer(header.objVersion, "objVersion");
    Transfer(header.checkSum, "checkSum");
    if (!header.IsConsistent())
        throw Exception(Z_ERROR_BAD_FILE_FORMAT);
    return header.objType;
}
