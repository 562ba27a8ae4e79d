#include "io/VectorTemplate.h"

#include "core/Errors.h"
#include "io/FileUtilities.h"
#include "io/ObjectHeader.h"

#include <algorithm>
#include <new>

namespace {

template <class Record>
bool TransferRecord(Record& record, std::FILE* file, bool writing)
{
    const std::size_t moved =
        writing ? std::fwrite(&record, sizeof record, 1, file) : std::fread(&record, sizeof record, 1, file);
    if (moved != 1)
        ZSetError(writing ? Z_ERROR_FILE_WRITE : Z_ERROR_FILE_READ);
    return moved == 1;
}

/// Files keep runs in 12 bytes, whatever the width of a pointer.
bool TransferRecord(ZRun& run, std::FILE* file, bool writing)
{
    struct StoredRun {
        std::uint32_t begin;
        std::uint32_t end;
        std::int16_t x;
        std::int16_t y;
    };
    const auto narrow = [](void* position) {
        return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(position));
    };
    const auto widen = [](std::uintptr_t position) { return reinterpret_cast<void*>(position); };

    StoredRun stored{};
    if (writing)
        stored = {narrow(run.pBeg), narrow(run.pEnd), run.n16X, run.n16Y};
    if (!TransferRecord(stored, file, writing))
        return false;
    if (!writing)
        run = {widen(stored.begin), widen(stored.end), stored.x, stored.y};
    return true;
}

bool TransferHeader(const ZObjectHeader expected, std::FILE* file, bool writing)
{
    ZObjectHeader header = expected;
    if (!TransferRecord(header, file, writing))
        return false;
    ZSetError(header == expected ? Z_OK : Z_ERROR_BAD_FILE_FORMAT);
    return header == expected;
}

std::FILE* OpenWide(const unsigned short* path, const wchar_t* mode)
{
    return ZFileUtilities::wfopen(ZFileUtilities::Widen(path).c_str(), mode);
}

} // namespace

template <class T>
ZVectorTemplate<T>::ZVectorTemplate(unsigned int count)
{
    if (count == 0)
        return;
    elements_ = new (std::nothrow) T[count]();
    if (elements_)
        count_ = capacity_ = count;
    else
        ZSetError(Z_ERROR_NO_MEMORY);
}

template <class T>
ZVectorTemplate<T>::ZVectorTemplate(const ZVectorTemplate& other)
{
    other.InternalCopyTo(this, 1);
}

template <class T>
ZVectorTemplate<T>& ZVectorTemplate<T>::operator=(const ZVectorTemplate& other)
{
    return *other.InternalCopyTo(this, 0);
}

template <class T>
ZVectorTemplate<T>::~ZVectorTemplate()
{
    delete[] elements_;
}

template <class T>
ZVectorTemplate<T>* ZVectorTemplate<T>::InternalCopyTo(ZVectorTemplate* destination,
                                                       int initDestination) const
{
    if (destination == this)
        return destination;
    if (!destination)
        destination = new ZVectorTemplate;
    if (initDestination)
        destination->InitEmpty();
    if (destination->Reallocate(count_, false)) {
        destination->count_ = count_;
        std::copy(begin(), end(), destination->elements_);
    }
    return destination;
}

template <class T>
void ZVectorTemplate<T>::InitEmpty()
{
    Reallocate(0, false);
}

template <class T>
void ZVectorTemplate<T>::SetMaxElements(unsigned int capacity, int keep)
{
    Reallocate(capacity, keep != 0);
}

template <class T>
void ZVectorTemplate<T>::SetNumElements(unsigned int count)
{
    if (count <= capacity_ || Grow(count, "ZVector::SetNumElements"))
        count_ = count;
}

template <class T>
void ZVectorTemplate<T>::RemoveElement(unsigned int index)
{
    if (index >= count_) {
        ZRaiseError(Z_ERROR_PARAMETER_1_OUT_OF_RANGE, "ZVector::RemoveElement");
        return;
    }
    std::copy(begin() + index + 1, end(), begin() + index);
    --count_;
}

template <class T>
void ZVectorTemplate<T>::Sift(const T& value, int (*isAbove)(const T&, const T&))
{
    if (count_ == 0)
        return;
    const T sifted = value; // `value` may be an element that is about to be overwritten
    std::size_t hole = 0;
    for (std::size_t child = 1; child < count_; child = 2 * hole + 1) {
        if (child + 1 < count_ && isAbove(elements_[child + 1], elements_[child]))
            ++child;
        if (!isAbove(elements_[child], sifted))
            break;
        elements_[hole] = elements_[child];
        hole = child;
    }
    elements_[hole] = sifted;
}

template <class T>
void ZVectorTemplate<T>::Serialize(std::FILE* file, int writing, unsigned int version)
{
    std::uint32_t count = count_;
    if (!TransferRecord(count, file, writing))
        return;
    if (!writing) {
        ReadElements(file, count, version);
        return;
    }
    for (T& element : *this) {
        ZOk();
        ::Serialize(element, file, writing, version);
        if (ZGetError() != Z_OK)
            return;
    }
}

template <class T>
void ZVectorTemplate<T>::ReadElements(std::FILE* file, std::uint32_t count, unsigned int version)
{
    // The count comes from the file, so the room grows with what arrives: a damaged count in a short file
    // ends in a read error, not in a request for gigabytes.
    constexpr std::uint32_t kFirstRoomElements = 4096;
    Empty();
    if (!Reallocate(std::min(count, kFirstRoomElements), true))
        return;
    while (count_ < count) {
        if (count_ == capacity_ && !Reallocate(capacity_ > count / 2 ? count : 2 * capacity_, true))
            return;
        ZOk();
        ::Serialize(elements_[count_], file, 0, version);
        if (ZGetError() != Z_OK)
            return;
        ++count_;
    }
}

template <class T>
void ZVectorTemplate<T>::Save(const char* path)
{
    TransferFile(std::fopen(path, "wb"), true, "ZVector::Save");
}

template <class T>
void ZVectorTemplate<T>::Save(const unsigned short* path)
{
    TransferFile(OpenWide(path, L"wb"), true, "ZVector::Save ( Unicode)");
}

template <class T>
void ZVectorTemplate<T>::Load(const char* path)
{
    TransferFile(std::fopen(path, "rb"), false, "ZVector::Load");
}

template <class T>
void ZVectorTemplate<T>::Load(const unsigned short* path)
{
    TransferFile(OpenWide(path, L"rb"), false, "ZVector::Load ( Unicode)");
}

template <class T>
T& ZVectorTemplate<T>::PlaceHolder()
{
    thread_local T m_PlaceHolder;
    ZRaiseError(Z_ERROR_PARAMETER_1_OUT_OF_RANGE, "ZVector::operator[]");
    m_PlaceHolder = T();
    return m_PlaceHolder;
}

template <class T>
bool ZVectorTemplate<T>::Reallocate(unsigned int capacity, bool keep)
{
    if (capacity == capacity_)
        return true;
    T* elements = capacity > 0 ? new (std::nothrow) T[capacity] : nullptr;
    if (capacity > 0 && !elements) {
        ZRaiseError(Z_ERROR_NO_MEMORY, "ZVector::SetMaxElements");
        return false;
    }
    count_ = keep ? std::min(count_, capacity) : 0;
    std::copy(begin(), end(), elements);
    delete[] elements_;
    elements_ = elements;
    capacity_ = capacity;
    return true;
}

template <class T>
bool ZVectorTemplate<T>::Grow(unsigned int capacity, const char* trace)
{
    ZOk();
    if (capacity <= capacity_) // the doubling has overflowed
        ZSetError(Z_ERROR_NO_MEMORY);
    else if (Reallocate(capacity, true))
        return true;
    ZTraceError(trace);
    return false;
}

template <class T>
void ZVectorTemplate<T>::Append(T element, const char* trace)
{
    if (count_ < capacity_ || Grow(std::max(2 * capacity_, 1u), trace))
        elements_[count_++] = element;
}

template <class T>
void ZVectorTemplate<T>::TransferFile(std::FILE* openedFile, bool writing, const char* trace)
{
    ZFileUtilities::FileHandle file(openedFile);
    if (!file)
        ZSetError(Z_ERROR_FILE_OPEN);
    else if (TransferHeader(ZObjectHeader::For(m_un8Signature, m_un8Version), file.get(), writing))
        Serialize(file.get(), writing, m_un8Version);

    if (ZGetError() == Z_OK && std::fclose(file.release()) != 0)
        ZSetError(Z_ERROR_FILE_CLOSE);
    ZTraceError(trace);
}

template <class T>
void Serialize(T& element, void* file, int writing, unsigned int /*version*/)
{
    TransferRecord(element, static_cast<std::FILE*>(file), writing != 0);
}

template <class T>
bool ZVectorTemplate_IsEqual(const ZVectorTemplate<T>& a, const ZVectorTemplate<T>& b)
{
    return a.GetMaxElements() == b.GetMaxElements() && std::equal(a.begin(), a.end(), b.begin(), b.end());
}

#define INSTANTIATE_VECTOR(T)          \
    template class ZVectorTemplate<T>; \
    template void Serialize<T>(T&, void*, int, unsigned int)

INSTANTIATE_VECTOR(ZBW8);
INSTANTIATE_VECTOR(ZBW16);
INSTANTIATE_VECTOR(ZBW32);
INSTANTIATE_VECTOR(unsigned int);
INSTANTIATE_VECTOR(ZC24);
INSTANTIATE_VECTOR(ZRun);
INSTANTIATE_VECTOR(ZPath);
INSTANTIATE_VECTOR(ZINT32);
INSTANTIATE_VECTOR(ZBW8Path);
INSTANTIATE_VECTOR(ZC24Path);
INSTANTIATE_VECTOR(ZPeak);
INSTANTIATE_VECTOR(ZBW16Path);

template bool ZVectorTemplate_IsEqual(const ZVectorTemplate<ZBW32>&, const ZVectorTemplate<ZBW32>&);
