#pragma once

#include <cstdint>

/// A block of numbers of one run-time type, organised as groups of equal length.
///
/// Every accessor clears the calling thread's error code, so read the code before reading a property.
/// The operations that can fail answer the code that they leave.
class ZVector {
public:
    enum DataType { kUnsigned = 1, kSigned = 2, kFloat = 4 };
    enum DataSize { k8Bits = 2, k16Bits = 4, k32Bits = 8, k64Bits = 16 };
    /// The predefined layouts of SetType.
    enum VectType {
        kFreeLayout = 0,
        kLongTriplets = 1,
        kHistogram = 2,
        kLookupTable = 3,
        kShortTriplets = 4,
        kMediumTriplets = 5,
        kQuadruplets = 6,
        kSingleFloat = 7,
    };

    /// A free layout with room for `items` zeroed unsigned 32-bit items. A failed allocation is traced but
    /// leaves the error code clear, and the vector without a block: test GetDataPtr.
    explicit ZVector(int items = 0);
    /// Clears the calling thread's error code: read a code before a vector that is in scope goes.
    virtual ~ZVector();
    ZVector(const ZVector&) = delete;
    ZVector& operator=(const ZVector&) = delete;

    /// Gives the vector a predefined layout and a zeroed block. A count of 0 takes the layout's default;
    /// an unknown layout changes nothing.
    short SetType(int vectType, int groups = 0, int groupLength = 0);
    /// Gives the vector a free layout and a zeroed block.
    short SetStructure(int dataSize, int groups, int groupLength, int dataType);
    /// Whether the vector fits one of the layouts 1 to 6. If so, it is tagged with that layout.
    int IsSameVectType(int vectType);

    // These store a field without checking it and without touching the block.
    void SetDataSize(int dataSize);
    void SetDataType(int dataType);
    void SetVectType(int vectType);
    void SetNbGroup(int groups);
    void SetGroupLength(int groupLength);
    void SetUse(int use);

    void* GetDataPtr() const;
    int GetDataSize() const;
    int GetDataType() const;
    int GetNbGroup() const;
    int GetGroupLength() const;
    int GetNbMaxGroup() const;
    int GetVectType() const;
    int GetUse() const;
    int GetAllocatedSize() const;

    // These replace the block by a zeroed one. After 1303 the vector has no block. Without a block (also
    // for a size of 0) the maximum of groups keeps its last value.
    short SetItemsAllocatedSize(int items);
    short SetAllocatedSize(int bytes);
    /// Resizes the block and keeps its contents; 0 frees it. After 1303 the vector is as it was.
    short Reallocate(int bytes);
    /// Recomputes how many groups fit in the block.
    void SetNbMaxGroup();

    // Item access. `Item` is an integer of 8, 16 or 32 bits, float or double, and must be the vector's
    // own item: 1005 for another data type, 1006 for another size. The caller keeps inside the block.
    template <typename Item>
    short GetGroups(int firstGroup, int groups, Item* items) const;
    template <typename Item>
    short SetGroups(int firstGroup, int groups, const Item* items);
    template <typename Item>
    short GetData(int group, int index, Item& value) const;
    template <typename Item>
    short SetData(int group, int index, Item value);

private:
    int ItemBytes() const;
    void FreeBlock();
    short AllocateItems(std::int64_t items);
    short Allocate(std::int64_t bytes, const char* traceName);
    template <typename Item>
    short CheckItem(const char* operation) const;
    template <typename Item>
    Item* Group(int group) const;

    int m_n32AllocatedSize = 0;
    int m_n32DataType = kUnsigned;
    int m_n32NbGroup = 1;
    int m_n32GroupLength = 0;
    int m_n32NbMaxGroup = 0;
    int m_n32DataSize = k32Bits;
    int m_n32VectType = kFreeLayout;
    int m_n32Use = 0;
    void* m_pData = nullptr;
};
