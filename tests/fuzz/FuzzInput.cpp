#include "FuzzInput.h"

#include <sys/mman.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <system_error>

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

PrivateHome::PrivateHome()
{
    char pattern[] = "/tmp/fuzz-home-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("mkdtemp");
        std::abort();
    }
    path_ = pattern;
    setenv("HOME", pattern, 1);
    setenv("TESSACQ_ROOT", pattern, 1);
}

PrivateHome::~PrivateHome()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

} // namespace Fuzzing
