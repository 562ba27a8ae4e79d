// Vector files of each element type. The first byte picks the type; the rest is the file.
#include "FuzzInput.h"

#include "Imavio.h"

namespace {

template <class T>
void Load(const std::string& path)
{
    ZVectorTemplate<T> vector;
    vector.Load(path.c_str());
}

constexpr void (*kLoaders[])(const std::string&) = {
    Load<ZBW8>,   Load<ZBW16>,    Load<ZBW32>,    Load<ZC24>,  Load<ZRun>,      Load<ZPath>,
    Load<ZINT32>, Load<ZBW8Path>, Load<ZC24Path>, Load<ZPeak>, Load<ZBW16Path>, Load<unsigned int>};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    ZSetTraceMode(Z_TRACE_MODE_SILENT);
    const Fuzzing::MemoryFile file(data + 1, size - 1);
    try {
        kLoaders[data[0] % std::size(kLoaders)](file.Path());
    } catch (const Zendrel::Imavio::Exception&) {
    }
    ZOk();
    return 0;
}
