// Archives of images and ROIs, read from memory as the studio reads a saved workspace.
#include "Imavio.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ZSetTraceMode(Z_TRACE_MODE_SILENT);
    const std::unique_ptr<ZSerializer> reader(
        ZSerializer::CreateMemoryReader(data, static_cast<unsigned int>(size)));
    try {
        while (reader->GetNextObjectType() > 0) {
            const std::unique_ptr<ZGenericROI> object(ZGenericROI::CreateGenericROIFromArchive(reader.get()));
            const long before = reader->GetCurrentPos();
            object->Load(reader.get());
            if (ZGetError() != 0 || reader->GetCurrentPos() == before)
                break;
        }
    } catch (const Zendrel::Imavio::Exception&) {
    }
    ZOk();
    return 0;
}
