// How a key file names a System V semaphore set or memory segment. All processes must agree on it.
#pragma once

namespace Protocol {

/// The second argument of ftok, which by itself keeps only 16 bits of the inode number. A byte from the
/// file's path makes it less likely still that two files share a key.
constexpr int IpcProjectByte(const char* keyFilePath)
{
    unsigned hash = 0;
    for (; *keyFilePath; ++keyFilePath)
        hash = hash * 31 + static_cast<unsigned char>(*keyFilePath);
    return static_cast<int>(hash % 255 + 1);
}

} // namespace Protocol
