#include "support/system/ResourceCount.h"

#include "protocol/IpcObjects.h"

#include <malloc.h>
#include <sys/ipc.h>

#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <sstream>
#include <string>

namespace Testing {
namespace {

size_t EntriesOf(const std::filesystem::path& folder)
{
    const std::filesystem::directory_iterator entries(folder);
    return static_cast<size_t>(std::distance(begin(entries), end(entries)));
}

std::set<key_t> KeysUnder(const std::filesystem::path& root)
{
    std::set<key_t> keys;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root, error)) {
        if (!entry.is_regular_file(error))
            continue;
        const std::string path = entry.path().string();
        if (const key_t key = Protocol::IpcKeyOf(path.c_str()); key != -1)
            keys.insert(key);
    }
    return keys;
}

size_t SemaphoreSetsWithKeys(const std::set<key_t>& keys)
{
    std::ifstream table("/proc/sysvipc/sem");
    std::string line;
    std::getline(table, line); // the heading
    size_t count = 0;
    while (std::getline(table, line)) {
        long long key = 0;
        std::istringstream(line) >> key;
        count += keys.contains(static_cast<key_t>(key));
    }
    return count;
}

} // namespace

ResourceCount ResourceCount::Take(const std::filesystem::path& root)
{
    const struct mallinfo2 heap = mallinfo2();
    return {.heapBytes = heap.uordblks + heap.hblkhd,
            .descriptors = EntriesOf("/proc/self/fd"),
            .threads = EntriesOf("/proc/self/task"),
            .semaphoreSets = SemaphoreSetsWithKeys(KeysUnder(root))};
}

std::ostream& operator<<(std::ostream& stream, const ResourceCount& count)
{
    return stream << count.heapBytes << " heap bytes, " << count.descriptors << " descriptors, "
                  << count.threads << " threads, " << count.semaphoreSets << " semaphore sets";
}

} // namespace Testing
