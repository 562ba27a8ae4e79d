#include "api/parameters/QPXModelCache.h"

#include "api/ConfigurationFile.h"
#include "api/ErrorLog.h"
#include "api/Text.h"
#include "api/model/QPXFile.h"

#include <filesystem>
#include <map>
#include <mutex>

namespace Driver {
namespace {

namespace fs = std::filesystem;

/// Empty when there is no such file, and then `problem` says where it was looked for.
std::string LocateModel(std::string_view name, std::string& problem)
{
    std::error_code error;
    const std::string file = std::string(name) + ".qpx";
    std::string path = file;
    if (!fs::exists(path, error) && BuildFilePath(TQ_PATH_HARD, "", name, "qpx", path) != TQ_OK) {
        problem = "there is no " + file + " in the current folder, and no HARD folder to look in";
        return {};
    }
    std::string found = fs::canonical(path, error);
    if (found.empty())
        problem = "there is no " + file + " in the current folder or in " +
                  Escaped(fs::path(path).parent_path().string());
    return found;
}

} // namespace

ModelPtr CQPXModelCache::Load(std::string_view name, std::string* problem)
{
    static std::mutex mutex;
    static auto* models = new std::map<std::string, std::weak_ptr<const CQPXSymbolTable>>;

    std::string why;
    const auto answer = [&](ModelPtr model) {
        if (!model && problem)
            *problem = std::move(why);
        return model;
    };
    const std::string path = LocateModel(name, why);
    if (path.empty())
        return answer(nullptr);

    const std::lock_guard lock(mutex);
    if (ModelPtr model = (*models)[path].lock())
        return model;

    std::erase_if(*models, [](const auto& entry) { return entry.second.expired(); });
    if (models->size() >= kMaxModels) {
        why = "the " + std::to_string(kMaxModels) + " models that may be loaded at once are in use";
        return answer(nullptr);
    }
    const auto bytes = ReadWholeFileOrLog("parameter model", path, TQ_FILE_NOT_FOUND);
    ModelPtr model = bytes ? ParseModel(*bytes, &why) : nullptr;
    if (bytes && !model)
        LogError("the parameter model " + Escaped(path) + " cannot be used: " + why, TQ_DATABASE_ERROR);
    if (!model)
        why = Escaped(path) + (bytes ? " cannot be used" : " cannot be read");
    (*models)[path] = model;
    return answer(model);
}

} // namespace Driver
