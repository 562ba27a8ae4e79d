#include "FuzzInput.h"

#include <sys/mman.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>

namespace Fuzzing {

MemoryFile::MemoryFile(const std::uint8_t* data, std::size_t size)
    : descriptor_(memfd_create("fuzz-input", 0))
{
    if (descriptor_ < 0) {
        std::perror("memfd_create");
        std::abort();
    }
    for (std::size_t done = 0; done < size;) {
        const ssize_t written = write(descriptor_, data + done, size - done);
        if (written <= 0) {
            std::perror("write");
            std::abort();
        }
        done += static_cast<std::size_t>(written);
    }
    path_ = "/proc/self/fd/" + std::to_string(descriptor_);
}

MemoryFile::~MemoryFile()
{
    close(descriptor_);
}

} // namespace Fuzzing
