#pragma once

#include "io/VectorElements.h"

#include <cstdio>

/// A growable array of plain values, for the twelve types that have a signature. Failures go to the
/// thread's error code: 1011 for a bad index, and 1303, with the vector unchanged, for lack of memory.
template <class T>
class ZVectorTemplate {
public:
    static constexpr std::uint8_t m_un8Signature = kVectorSignature<T>;
    static constexpr std::uint8_t m_un8Version = 1;
    static_assert(m_un8Signature != 0, "not an element type of vectors");

    ZVectorTemplate() = default;
    /// `count` elements whose bytes are all 0.
    explicit ZVectorTemplate(unsigned int count);
    ZVectorTemplate(const ZVectorTemplate& other);
    ZVectorTemplate& operator=(const ZVectorTemplate& other);
    virtual ~ZVectorTemplate();

    /// Gives `destination` these elements and no spare room. For null, makes a vector that the caller owns.
    ZVectorTemplate* CopyTo(ZVectorTemplate* destination) const { return InternalCopyTo(destination, 0); }
    ZVectorTemplate* InternalCopyTo(ZVectorTemplate* destination, int initDestination) const;

    unsigned int GetNumElements() const { return count_; }
    unsigned int GetMaxElements() const { return capacity_; }
    T* GetDataPtr() const { return elements_; }
    T* begin() const { return elements_; }
    T* end() const { return elements_ + count_; }

    /// Drops the elements and the storage.
    void InitEmpty();
    /// Drops the elements and keeps the storage.
    void Empty() { count_ = 0; }
    /// Sets the capacity. Unless that is the present one, the elements survive only with `keep`.
    void SetMaxElements(unsigned int capacity, int keep = 1);
    /// New elements are unset. Clears the error code when it has to grow.
    void SetNumElements(unsigned int count);

    /// Clears the error code when it has to grow.
    void AddElement(T element) { Append(element, "ZVector::AddElement"); }
    void AddElementByRef(const T& element) { Append(element, "ZVector::AddElementByRef"); }
    void RemoveElement(unsigned int index);

    /// A bad index yields a placeholder of zeros, and what is written to it is lost.
    T& operator[](unsigned int index) const { return index < count_ ? elements_[index] : PlaceHolder(); }
    T GetElement(int index) const { return (*this)[static_cast<unsigned int>(index)]; }
    void SetElement(int index, T element) { (*this)[static_cast<unsigned int>(index)] = element; }

    /// Replaces the root of the binary heap that the elements form, and restores the heap.
    /// `isAbove(a, b)` is non-zero when a belongs nearer the root than b.
    void Sift(const T& value, int (*isAbove)(const T&, const T&));

    /// Writes or reads the count and the elements at the file's position.
    virtual void Serialize(std::FILE* file, int writing, unsigned int version);
    /// Write and read a whole vector file; the thread's error code is 0 on success.
    /// A 16-bit path that is empty or cannot be converted throws error 1102.
    void Save(const char* path);
    void Save(const unsigned short* path);
    void Load(const char* path);
    void Load(const unsigned short* path);

private:
    static T& PlaceHolder();
    bool Reallocate(unsigned int capacity, bool keep);
    bool Grow(unsigned int capacity, const char* trace);
    void Append(T element, const char* trace);
    void TransferFile(std::FILE* openedFile, bool writing, const char* trace);
    void ReadElements(std::FILE* file, std::uint32_t count, unsigned int version);

    unsigned int count_ = 0;
    unsigned int capacity_ = 0;
    T* elements_ = nullptr;
};

/// Writes or reads one element. `file` is a FILE*. Sets error 1104 or 1103 on failure.
template <class T>
void Serialize(T& element, void* file, int writing, unsigned int version);

/// Equal elements and equal capacities. Exists for ZBW32 only.
template <class T>
bool ZVectorTemplate_IsEqual(const ZVectorTemplate<T>& a, const ZVectorTemplate<T>& b);
