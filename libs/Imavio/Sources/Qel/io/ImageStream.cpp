#include "io/ImageStream.h"

#include <algorithm>
#include <cstddef>

namespace {

bool bRam = false;
unsigned char* pRamStart = nullptr;
unsigned char* pRamEnd = nullptr;
unsigned char* pRamCursor = nullptr;
unsigned char* pRamEOF = nullptr;
unsigned int unRamSize = 0;
int nRamError = EOF;

/// Moves the cursor over `bytes` and answers where it was.
unsigned char* Advance(std::size_t bytes)
{
    unsigned char* position = pRamCursor;
    pRamCursor += bytes;
    pRamEOF = std::max(pRamEOF, pRamCursor);
    return position;
}

unsigned int ItemsThatFit(std::size_t size, unsigned int count)
{
    if (size == 0)
        return 0;
    const std::size_t room = pRamEnd - pRamCursor;
    if (size * count < room)
        return count;
    nRamError = EOF;
    return static_cast<unsigned int>(room / size);
}

bool HasRoomForAByte()
{
    if (pRamCursor < pRamEnd)
        return true;
    nRamError = EOF;
    return false;
}

int SeekRam(long base, long offset)
{
    if (offset < -base || offset > long{unRamSize} - base)
        return -1;
    pRamCursor = pRamStart + (base + offset);
    return 0;
}

} // namespace

void OpenRam(unsigned char* start, unsigned int size)
{
    bRam = true;
    nRamError = 0;
    unRamSize = size;
    pRamStart = pRamCursor = pRamEOF = start;
    pRamEnd = start + size;
}

int CloseRam()
{
    bRam = false;
    return static_cast<int>(pRamEOF - pRamStart);
}

unsigned int zfread(void* buffer, unsigned int size, unsigned int count, std::FILE* file)
{
    if (!bRam)
        return static_cast<unsigned int>(std::fread(buffer, size, count, file));
    count = ItemsThatFit(size, count);
    const std::size_t bytes = std::size_t{size} * count;
    std::copy_n(Advance(bytes), bytes, static_cast<unsigned char*>(buffer));
    return count;
}

unsigned int zfwrite(const void* buffer, unsigned int size, unsigned int count, std::FILE* file)
{
    if (!bRam)
        return static_cast<unsigned int>(std::fwrite(buffer, size, count, file));
    count = ItemsThatFit(size, count);
    const std::size_t bytes = std::size_t{size} * count;
    std::copy_n(static_cast<const unsigned char*>(buffer), bytes, Advance(bytes));
    return count;
}

int zgetc(std::FILE* file)
{
    if (!bRam)
        return std::getc(file);
    return HasRoomForAByte() ? *Advance(1) : EOF;
}

int zputc(char character, std::FILE* file)
{
    if (!bRam)
        return std::putc(character, file);
    if (!HasRoomForAByte())
        return EOF;
    *Advance(1) = character;
    return 0;
}

long zftell(std::FILE* file)
{
    return bRam ? pRamCursor - pRamStart : std::ftell(file);
}

int zfseek(std::FILE* file, long offset, int origin)
{
    if (!bRam)
        return std::fseek(file, offset, origin);
    switch (origin) {
    case SEEK_SET: return SeekRam(0, offset);
    case SEEK_CUR: return SeekRam(pRamCursor - pRamStart, offset);
    case SEEK_END: return SeekRam(unRamSize, offset);
    default: return 0;
    }
}

int zfflush(std::FILE* file)
{
    return bRam ? nRamError : std::fflush(file);
}

int zferror(std::FILE* file)
{
    return bRam ? nRamError : std::ferror(file);
}
