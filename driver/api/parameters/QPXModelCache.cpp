#include "api/parameters/QPXModelCache.h"

#include "api/ConfigurationFile.h"
#include "api/ErrorLog.h"
#include "api/model/QPXFile.h"

#include <filesystem>
#include <map>
#include <mutex>

namespace Driver {
namespace {

/// Empty when there is no such file.
std::string LocateModel(std::string_view name)
{
    std::error_code error;
    std::string path = std::string(name) + ".qpx";
    if (!std::filesystem::exists(path, error) && BuildFilePath(TQ_PATH_HARD, "", name, "qpx", path) != TQ_OK)
        return {};
    return std::filesystem::canonical(path, error);
}

} // namespace

ModelPtr CQPXModelCache::Load(std::string_view name)
{
    static std::mutex mutex;
    static auto* models = new std::map<std::string, std::weak_ptr<const CQPXSymbolTable>>;

    const std::string path = LocateModel(name);
    const std::lock_guard lock(mutex);
    if (ModelPtr model = (*models)[path].lock())
        return model;

    std::erase_if(*models, [](const auto& entry) { return entry.second.expired(); });
    const bool isRoom = models->size() < kMaxModels;
    const auto bytes = isRoom && !path.empty()
                           ? ReadWholeFileOrLog("parameter model", path, TQ_FILE_NOT_FOUND)
                           : std::nullopt;
    const ModelPtr model = bytes ? ParseModel(*bytes) : nullptr;
    (*models)[path] = model;
    return model;
}

} // namespace Driver
