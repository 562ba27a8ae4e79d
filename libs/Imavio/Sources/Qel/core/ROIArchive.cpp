// The object archive of images and ROIs: the header, and the fields that both have.
#include "core/Exception.h"
#include "core/Image.h"
#include "core/detail/Texts.h"
#include "io/FileSerializer.h"
#include "io/ObjectHeader.h"

using Zendrel::Imavio::Exception;
using Zendrel::Imavio::GenericRoiExtent;

namespace {

/// Keeps a hostile archive from exhausting the stack.
class NestingLevel {
public:
    NestingLevel()
    {
        if (depth_ > kMaxDepth)
            throw Exception(Z_ERROR_BAD_FILE_FORMAT);
        ++depth_;
    }
    ~NestingLevel() { --depth_; }

private:
    static constexpr int kMaxDepth = 1000;
    static inline thread_local int depth_ = 0;
};

/// Turns a failure of `transfer` into the thread's error code, and puts the stream back.
template <class Transfer>
void TransferOrRewind(ZSerializer* serializer, Transfer transfer)
{
    Z_ERRORS failure = Z_ERROR_ARCHIVE_ACCESS;
    serializer->PushStreamPos();
    try {
        transfer();
        serializer->PopAndForgetStreamPos();
        return;
    } catch (const Exception& exception) {
        failure = exception.GetCode();
    } catch (...) {
    }
    serializer->PopAndApplyStreamPos();
    ZSetError(failure);
}

template <class Transfer>
void TransferBareRecord(std::FILE* file, int writing, Transfer transfer)
{
    try {
        ZFilePointerSerializer serializer(file, writing);
        transfer(&serializer);
    } catch (const Exception& exception) {
        ZSetError(exception.GetCode());
    }
}

template <class Character>
void TransferText(ZSerializer* serializer, std::unique_ptr<Character[]>& text, const char* countName,
                  const char* textName)
{
    auto length = static_cast<std::uint32_t>(Zendrel::Imavio::TextLength(text.get()));
    serializer->Transfer(length, countName);
    const std::uint64_t sizeBytes = std::uint64_t{length} * sizeof(Character);

    if (serializer->IsReading()) {
        if (sizeBytes > serializer->GetRemainingBytes() || sizeBytes > UINT32_MAX)
            throw Exception(Z_ERROR_FILE_READ);
        text = length ? std::make_unique<Character[]>(std::size_t{length} + 1) : nullptr;
    }
    if (length)
        serializer->_SerializeMemory(text.get(), static_cast<unsigned int>(sizeBytes), textName);
}

void TransferExtent(ZSerializer* serializer, GenericRoiExtent& extent, const char* const (&names)[4])
{
    serializer->Transfer(extent.OrgX, names[0]);
    serializer->Transfer(extent.OrgY, names[1]);
    serializer->Transfer(extent.Width, names[2]);
    serializer->Transfer(extent.Height, names[3]);
}

template <class T>
ZGenericROI* CreateIfOfType(int objectType)
{
    constexpr int kImageType = kPixelTraits<T>.imageObjectType;
    if (kImageType == ZPixelTraits::kNotArchivable)
        return nullptr;
    if (objectType == kImageType)
        return new ZImage<T>;
    return objectType == kImageType + ZPixelTraits::kImageToRoiObjectType ? new ZROI<T> : nullptr;
}

} // namespace

ZGenericROI* ZGenericROI::CreateGenericROIFromArchive(ZSerializer* serializer)
{
#define FACTORY(T) CreateIfOfType<T>,
    const int objectType = serializer->GetNextObjectType();
    for (const auto create : {Z_FOR_EACH_PIXEL_TYPE(FACTORY)}) {
        if (ZGenericROI* object = create(objectType))
            return object;
    }
    throw Exception(Z_ERROR_WRONG_OBJECT_TYPE);
}

void ZGenericROI::Save(ZSerializer* serializer) const
{
    TransferOrRewind(serializer, [&] {
        if (serializer->IsReading())
            throw Exception(Z_ERROR_SERIALIZER_NOT_WRITING);
        // Serialize serves both directions, and changes nothing when it writes.
        const_cast<ZGenericROI*>(this)->WriteObject(serializer);
    });
}

void ZGenericROI::Load(ZSerializer* serializer)
{
    TransferOrRewind(serializer, [&] {
        if (serializer->IsWriting())
            throw Exception(Z_ERROR_SERIALIZER_NOT_READING);
        ReadObject(serializer);
    });
}

void ZGenericROI::Save(std::FILE* file) const
{
    ZFilePointerSerializer serializer(file, 1);
    Save(&serializer);
}

void ZGenericROI::Load(std::FILE* file)
{
    ZFilePointerSerializer serializer(file, 0);
    Load(&serializer);
}

void ZGenericROI::WriteObject(ZSerializer* serializer)
{
    auto header = ZObjectHeader::For(GetSerializationType(), GetCurrentVersion());
    serializer->Transfer(header.fileSig, "fileSig");
    serializer->Transfer(header.objType, "objType");
    serializer->Transfer(header.objVersion, "objVersion");
    serializer->Transfer(header.checkSum, "checkSum");
    Serialize(serializer, header.objVersion);
}

void ZGenericROI::ReadObject(ZSerializer* serializer)
{
    const NestingLevel level;
    ZObjectHeader header{};
    serializer->Transfer(header.fileSig, "fileSig");
    if (header.fileSig != ZObjectHeader::kFileSignature)
        throw Exception(Z_ERROR_BAD_FILE_FORMAT);
    serializer->Transfer(header.objType, "objType");
    if (header.objType != GetSerializationType())
        throw Exception(Z_ERROR_WRONG_OBJECT_TYPE);
    serializer->Transfer(header.objVersion, "objVersion");
    if (header.objVersion > GetCurrentVersion())
        throw Exception(Z_ERROR_FILE_VERSION);
    serializer->Transfer(header.checkSum, "checkSum");
    if (!header.IsConsistent())
        throw Exception(Z_ERROR_BAD_FILE_FORMAT);
    Serialize(serializer, header.objVersion);
}

void ZGenericROI::Serialize(ZSerializer* serializer, unsigned int version)
{
    const bool reading = serializer->IsReading();
    if (reading)
        MakeEmpty();
    SerializeStrings(serializer, version);
    if (reading)
        ReadChildren(serializer);
    else
        WriteChildren(serializer);

    GenericRoiExtent extent = GetExtent();
    Z_COLOR_SYSTEM colorSystem = m_eColorSystem;
    TransferExtent(serializer, extent, {"m_n32OrgX", "m_n32OrgY", "m_n32Width", "m_n32Height"});
    serializer->Transfer(colorSystem, "m_eColorSystem");
    if (reading) {
        // Unchecked as yet: the derived classes validate the extent before anything else can fail.
        SetExtent(extent);
        m_eColorSystem = colorSystem;
    }
}

void ZGenericROI::SerializeStrings(ZSerializer* serializer, unsigned int /*version*/)
{
    TransferText(serializer, m_pszAuthorASCII, "authorASCIINumChars", "m_pszAuthorASCII");
    TransferText(serializer, m_pszAuthorUnicode, "authorUnicodeNumUnichars", "m_pszAuthorUnicode");
    TransferText(serializer, m_pszCommentASCII, "commentASCIINumChars", "m_pszCommentASCII");
    TransferText(serializer, m_pszCommentUnicode, "commentUnicodeNumUnichars", "m_pszCommentUnicode");
    TransferText(serializer, m_pszDateASCII, "dateASCIINumChars", "m_pszDateASCII");
    TransferText(serializer, m_pszDateUnicode, "dateUnicodeNumUnichars", "m_pszDateUnicode");
    TransferText(serializer, m_pszTitleASCII, "titleASCIINumChars", "m_pszTitleASCII");
    TransferText(serializer, m_pszTitleUnicode, "titleUnicodeNumUnichars", "m_pszTitleUnicode");
}

void ZGenericROI::WriteChildren(ZSerializer* serializer)
{
    std::uint32_t count = 0;
    for (const ZGenericROI* child = m_pFirstChild; child; child = child->m_pSibling)
        ++count;
    serializer->Transfer(count, "numChildren");
    for (ZGenericROI* child = m_pFirstChild; child; child = child->m_pSibling)
        child->WriteObject(serializer);
}

void ZGenericROI::ReadChildren(ZSerializer* serializer)
{
    constexpr std::uint64_t kSmallestRoiArchiveBytes = 72;

    std::uint32_t count = 0;
    serializer->Transfer(count, "numChildren");
    if (count * kSmallestRoiArchiveBytes > serializer->GetRemainingBytes())
        throw Exception(Z_ERROR_FILE_READ);

    for (ZGenericROI** link = &m_pFirstChild; count > 0; --count, link = &(*link)->m_pSibling) {
        std::unique_ptr<ZGenericROI> child(CreateGenericROIFromArchive(serializer));
        if (!child->IsAnROI() || child->GetType() != GetType())
            throw Exception(Z_ERROR_WRONG_OBJECT_TYPE);
        child->ReadObject(serializer);
        child->SetAllocated();
        child->m_pParent = this;
        child->m_eColorSystem = m_eColorSystem;
        *link = child.release();
    }
}

void ZGenericROI::PartialSerialize(std::FILE* file, int writing)
{
    TransferBareRecord(file, writing, [&](ZSerializer* serializer) { PartialSerialize(serializer); });
}

void ZGenericROI::VersionLessPartialSerialize(std::FILE* file, int writing, unsigned int alignmentBytes)
{
    TransferBareRecord(file, writing, [&](ZSerializer* serializer) {
        VersionLessPartialSerialize(serializer, alignmentBytes);
    });
}

int ZROIBase::GetSerializationType() const
{
    if (traits_.imageObjectType == ZPixelTraits::kNotArchivable)
        throw Exception(Z_ERROR_NEEDS_SPECIALIZATION);
    return traits_.imageObjectType + (IsAnROI() ? ZPixelTraits::kImageToRoiObjectType : 0);
}

void ZROIBase::Serialize(ZSerializer* serializer, unsigned int version)
{
    if (serializer->IsReading())
        MakeEmpty();
    ZGenericROI::Serialize(serializer, version);
    if (serializer->IsReading()) {
        const GenericRoiExtent archived = GetExtent();
        SetExtent({});
        SetPlacement(archived.OrgX, archived.OrgY, archived.Width, archived.Height);
    }
    SerializeRoiFields(serializer);
}

void ZROIBase::SerializeRoiFields(ZSerializer* serializer)
{
    serializer->Transfer(m_bMaskOffsets, "m_bMaskOffsets");
    serializer->Transfer(m_n32CursorX, "m_n32CursorX");
    serializer->Transfer(m_n32CursorY, "m_n32CursorY");
}

void ZROIBase::PartialSerialize(ZSerializer* serializer)
{
    GenericRoiExtent extent = GetExtent();
    TransferExtent(serializer, extent, {"n32OrgX", "n32OrgY", "n32Width", "n32Height"});
    if (serializer->IsReading()) {
        ZOk();
        SetPlacement(extent.OrgX, extent.OrgY, extent.Width, extent.Height);
    }
}

void ZROIBase::VersionLessPartialSerialize(ZSerializer* serializer, unsigned int /*alignmentBytes*/)
{
    ZROIBase::PartialSerialize(serializer);
}
