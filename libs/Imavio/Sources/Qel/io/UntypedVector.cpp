#include "io/UntypedVector.h"

#include "core/Errors.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <type_traits>

namespace {

struct Layout {
    int vectType;
    int dataSize;
    int dataType;
    int use;
    int defaultGroups;
    int defaultGroupLength;
};

constexpr Layout kLayouts[] = {
    {ZVector::kLongTriplets, ZVector::k32Bits, ZVector::kSigned, 2, 2000, 3},
    {ZVector::kHistogram, ZVector::k32Bits, ZVector::kUnsigned, 1, 1, 256},
    {ZVector::kLookupTable, ZVector::k8Bits, ZVector::kUnsigned, 10, 1, 256},
    {ZVector::kShortTriplets, ZVector::k32Bits, ZVector::kSigned, 5, 512, 3},
    {ZVector::kMediumTriplets, ZVector::k32Bits, ZVector::kSigned, 9, 1000, 3},
    {ZVector::kQuadruplets, ZVector::k32Bits, ZVector::kSigned, 3, 50, 4},
    {ZVector::kSingleFloat, ZVector::k32Bits, ZVector::kFloat, 10, 1, 1},
};

const Layout* FindLayout(int vectType)
{
    const Layout* layout = std::ranges::find(kLayouts, vectType, &Layout::vectType);
    return layout == std::end(kLayouts) ? nullptr : layout;
}

/// Negative, and so refused by the allocation, when either count is.
std::int64_t ItemCount(int groups, int groupLength)
{
    return groups < 0 || groupLength < 0 ? -1 : std::int64_t{groups} * groupLength;
}

template <typename Field>
Field Read(Field field)
{
    ZOk();
    return field;
}

void Write(int& field, int value)
{
    ZOk();
    field = value;
}

template <typename Item>
constexpr int kDataTypeOf = std::is_floating_point_v<Item> ? ZVector::kFloat
                            : std::is_signed_v<Item>       ? ZVector::kSigned
                                                           : ZVector::kUnsigned;

template <typename Item>
constexpr int kDataSizeOf = ZVector::k8Bits * sizeof(Item);

template <typename Item>
std::string ItemName()
{
    const char* kind = std::is_floating_point_v<Item> ? "FLOAT" : std::is_signed_v<Item> ? "INT" : "UINT";
    return kind + std::to_string(sizeof(Item) * CHAR_BIT);
}

} // namespace

ZVector::ZVector(int items)
{
    SetItemsAllocatedSize(items);
    ZOk();
}

ZVector::~ZVector()
{
    std::free(m_pData);
    ZOk();
}

short ZVector::SetType(int vectType, int groups, int groupLength)
{
    const Layout* layout = FindLayout(vectType);
    if (!layout)
        return 0;
    m_n32DataSize = layout->dataSize;
    m_n32DataType = layout->dataType;
    m_n32NbGroup = groups != 0 ? groups : layout->defaultGroups;
    m_n32GroupLength = groupLength != 0 ? groupLength : layout->defaultGroupLength;
    m_n32VectType = vectType;
    m_n32Use = layout->use;
    AllocateItems(ItemCount(m_n32NbGroup, m_n32GroupLength));
    return ZTraceError("ZVector::SetType");
}

short ZVector::SetStructure(int dataSize, int groups, int groupLength, int dataType)
{
    m_n32DataSize = dataSize;
    m_n32DataType = dataType;
    m_n32NbGroup = groups;
    m_n32GroupLength = groupLength;
    m_n32VectType = kFreeLayout;
    AllocateItems(ItemCount(groups, groupLength));
    return ZTraceError("ZVector::SetStructure");
}

int ZVector::IsSameVectType(int vectType)
{
    ZOk();
    const Layout* layout = FindLayout(vectType);
    if (!layout || vectType == kSingleFloat)
        return 0;
    const bool needsOneGroup = layout->defaultGroups == 1;
    if (m_n32DataSize != layout->dataSize || m_n32DataType != layout->dataType ||
        m_n32GroupLength != layout->defaultGroupLength || (needsOneGroup && m_n32NbGroup != 1))
        return 0;
    m_n32VectType = vectType;
    m_n32Use = layout->use;
    return 1;
}

void ZVector::SetDataSize(int dataSize)
{
    Write(m_n32DataSize, dataSize);
}

void ZVector::SetDataType(int dataType)
{
    Write(m_n32DataType, dataType);
}

void ZVector::SetVectType(int vectType)
{
    Write(m_n32VectType, vectType);
}

void ZVector::SetNbGroup(int groups)
{
    Write(m_n32NbGroup, groups);
}

void ZVector::SetGroupLength(int groupLength)
{
    Write(m_n32GroupLength, groupLength);
}

void ZVector::SetUse(int use)
{
    Write(m_n32Use, use);
}

void* ZVector::GetDataPtr() const
{
    return Read(m_pData);
}

int ZVector::GetDataSize() const
{
    return Read(m_n32DataSize);
}

int ZVector::GetDataType() const
{
    return Read(m_n32DataType);
}

int ZVector::GetNbGroup() const
{
    return Read(m_n32NbGroup);
}

int ZVector::GetGroupLength() const
{
    return Read(m_n32GroupLength);
}

int ZVector::GetNbMaxGroup() const
{
    return Read(m_n32NbMaxGroup);
}

int ZVector::GetVectType() const
{
    return Read(m_n32VectType);
}

int ZVector::GetUse() const
{
    return Read(m_n32Use);
}

int ZVector::GetAllocatedSize() const
{
    return Read(m_n32AllocatedSize);
}

short ZVector::SetItemsAllocatedSize(int items)
{
    return AllocateItems(items);
}

short ZVector::SetAllocatedSize(int bytes)
{
    return Allocate(bytes, "ZVector::SetAllocatedSize");
}

short ZVector::Reallocate(int bytes)
{
    if (bytes == 0) {
        FreeBlock();
        return ZOk();
    }
    void* block = bytes > 0 ? std::realloc(m_pData, bytes) : nullptr;
    if (!block)
        return ZRaiseError(Z_ERROR_NO_MEMORY, "ZVector::Reallocate");
    m_pData = block;
    m_n32AllocatedSize = bytes;
    SetNbMaxGroup();
    return 0;
}

void ZVector::SetNbMaxGroup()
{
    ZOk();
    const std::int64_t groupBytes = std::int64_t{ItemBytes()} * m_n32GroupLength;
    m_n32NbMaxGroup = groupBytes == 0 ? 0 : static_cast<int>(m_n32AllocatedSize / groupBytes);
}

int ZVector::ItemBytes() const
{
    if (m_n32DataType == kFloat)
        return m_n32DataSize == k64Bits ? 8 : 4;
    if (m_n32DataType != kUnsigned && m_n32DataType != kSigned)
        return 1;
    return m_n32DataSize == k32Bits ? 4 : m_n32DataSize == k16Bits ? 2 : 1;
}

/// The maximum of groups stays as it was until a new block is had.
void ZVector::FreeBlock()
{
    std::free(m_pData);
    m_pData = nullptr;
    m_n32AllocatedSize = 0;
}

short ZVector::AllocateItems(std::int64_t items)
{
    return Allocate(items > INT_MAX ? -1 : items * ItemBytes(), "ZVector::SetItemsAllocatedSize");
}

short ZVector::Allocate(std::int64_t bytes, const char* traceName)
{
    FreeBlock();
    if (bytes == 0)
        return ZOk();
    if (bytes > 0 && bytes <= INT_MAX)
        m_pData = std::calloc(bytes, 1);
    if (!m_pData)
        return ZRaiseError(Z_ERROR_NO_MEMORY, traceName);
    m_n32AllocatedSize = static_cast<int>(bytes);
    SetNbMaxGroup();
    return 0;
}

template <typename Item>
short ZVector::CheckItem(const char* operation) const
{
    if (m_n32DataType == kDataTypeOf<Item> && m_n32DataSize == kDataSizeOf<Item>)
        return ZOk();
    ZSetError(m_n32DataType != kDataTypeOf<Item> ? Z_ERROR_INVALID_DATA_TYPE : Z_ERROR_INVALID_DATA_SIZE);
    return ZTraceError((operation + ItemName<Item>()).c_str());
}

template <typename Item>
Item* ZVector::Group(int group) const
{
    return static_cast<Item*>(m_pData) + std::int64_t{group} * m_n32GroupLength;
}

template <typename Item>
short ZVector::GetGroups(int firstGroup, int groups, Item* items) const
{
    const short error = CheckItem<Item>("ZVector::GetGroups ");
    if (error == 0 && groups > 0)
        std::copy_n(Group<Item>(firstGroup), ItemCount(groups, m_n32GroupLength), items);
    return error;
}

template <typename Item>
short ZVector::SetGroups(int firstGroup, int groups, const Item* items)
{
    const short error = CheckItem<Item>("ZVector::SetGroups ");
    if (error == 0 && groups > 0)
        std::copy_n(items, ItemCount(groups, m_n32GroupLength), Group<Item>(firstGroup));
    return error;
}

template <typename Item>
short ZVector::GetData(int group, int index, Item& value) const
{
    const short error = CheckItem<Item>("ZVector::GetData ");
    if (error == 0)
        value = Group<Item>(group)[index];
    return error;
}

template <typename Item>
short ZVector::SetData(int group, int index, Item value)
{
    const short error = CheckItem<Item>("ZVector::SetData ");
    if (error == 0)
        Group<Item>(group)[index] = value;
    return error;
}

#define INSTANTIATE_ITEM_ACCESS(Item)                         \
    template short ZVector::GetGroups(int, int, Item*) const; \
    template short ZVector::SetGroups(int, int, const Item*); \
    template short ZVector::GetData(int, int, Item&) const;   \
    template short ZVector::SetData(int, int, Item)

INSTANTIATE_ITEM_ACCESS(unsigned char);
INSTANTIATE_ITEM_ACCESS(unsigned short);
INSTANTIATE_ITEM_ACCESS(unsigned int);
INSTANTIATE_ITEM_ACCESS(signed char);
INSTANTIATE_ITEM_ACCESS(short);
INSTANTIATE_ITEM_ACCESS(int);
INSTANTIATE_ITEM_ACCESS(float);
INSTANTIATE_ITEM_ACCESS(double);
