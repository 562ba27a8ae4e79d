// Compiled parameter models (.qpx), as the library reads them from the models folder.
#include "api/model/QPXFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const Driver::ModelPtr model = Driver::ParseModel(bytes);
    // What was accepted must be a model that can be written out and read back.
    if (model && !Driver::ParseModel(Driver::SerializeModel(*model)))
        std::abort();
    return 0;
}
