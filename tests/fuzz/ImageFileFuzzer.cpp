// TIFF, BMP and JPEG files: every pixel type tries to load the input, as when the studio opens a file.
#include "FuzzInput.h"

#include "Imavio.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ZSetTraceMode(Z_TRACE_MODE_SILENT);
    const Fuzzing::MemoryFile file(data, size);
    try {
        const std::unique_ptr<ZGenericROI> image(ZGenericROI::CreateImageFromFile(file.Path().c_str()));
    } catch (const Zendrel::Imavio::Exception&) {
    }
    ZOk();
    return 0;
}
