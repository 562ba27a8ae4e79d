#include "api/Library.h"

#include "api/Configuration.h"
#include "channels/ChannelProxy.h"

namespace Driver {
namespace {

/// Never destroyed: a program may exit with the driver open and its threads running.
struct LibraryState {
    std::mutex openMutex; ///< also serves when the named mutex cannot be made
    int openCount = 0;

    std::mutex mutex; ///< guards the two below, and keeps a creation from overlapping the last close
    std::shared_ptr<CConfiguration> configuration;
    const Families* families = nullptr;
};

LibraryState& Library()
{
    static auto* state = new LibraryState;
    return *state;
}

std::shared_ptr<CConfiguration> Configuration()
{
    const std::lock_guard lock(Library().mutex);
    return Library().configuration;
}

void SetFamilies(const Families* families)
{
    const std::lock_guard lock(Library().mutex);
    Library().families = families;
}

void SetConfiguration(std::shared_ptr<CConfiguration> configuration)
{
    const std::lock_guard lock(Library().mutex);
    Library().configuration = std::move(configuration);
}

template <typename Table>
void DeleteAll(Table& table)
{
    for (uint32_t index = 0; index < table.GetCount(); ++index) {
        if (const auto object = table.GetSlot(index))
            object->Delete();
    }
}

std::shared_ptr<CChannelProxy> FindChannel(TqHandle handle)
{
    return ClassOf(handle) == HandleClass::Channel ? ChannelTable().GetSlot(IndexOf(handle)) : nullptr;
}

/// With the library's mutex held. Without a row the channel waits for a board to tell it its kind.
TqStatus CreateProxy(const ChannelModelRow* row, int32_t connector, TqHandle& instance)
{
    const auto proxy = ChannelTable().Add([](uint32_t index) {
        return std::make_shared<CChannelProxy>(index, Library().families->channelModels);
    });
    if (!proxy)
        return TQ_NO_MORE_RESOURCES;
    const TqStatus status = row ? Guarded([&] { return proxy->CreateFromRow(*row, connector); }) : TQ_OK;
    if (status == TQ_OK)
        instance = proxy->GetHandle();
    else
        proxy->Delete();
    return status;
}

} // namespace

TqStatus OpenDriver(const Families& families, bool signalsOff)
{
    const std::lock_guard openLock(Library().openMutex);
    if (Library().openCount == 0) {
        CMutex driverMutex(kDriverMutexName);
        const std::lock_guard driverLock(driverMutex);
        auto configuration = std::make_shared<CConfiguration>();
        TQ_TRY(configuration->DiscoverBoards(families, signalsOff));
        SetConfiguration(std::move(configuration));
        SetFamilies(&families);
    }
    ++Library().openCount;
    return TQ_OK;
}

TqStatus CloseDriver()
{
    const std::lock_guard openLock(Library().openMutex);
    if (Library().openCount == 0)
        return TQ_SERVICE_ERROR;
    if (--Library().openCount > 0)
        return TQ_OK;

    SetFamilies(nullptr);
    DeleteAll(ChannelTable());
    DeleteAll(SurfaceTable());
    CMutex driverMutex(kDriverMutexName);
    const std::lock_guard driverLock(driverMutex);
    Configuration()->CloseBoards();
    SetConfiguration(nullptr);
    return TQ_OK;
}

TqStatus CreateObject(TqHandle model, TqHandle& instance)
{
    const std::lock_guard lock(Library().mutex);
    if (!Library().families)
        return TQ_SERVICE_ERROR;
    if (model == TQ_DEFAULT_SURFACE_HANDLE) {
        const auto surface = CreateSurface();
        if (surface)
            instance = surface->GetHandle();
        return surface ? TQ_OK : TQ_NO_MORE_RESOURCES;
    }
    if (model == TQ_CHANNEL)
        return CreateProxy(nullptr, 0, instance);

    const auto rows = Library().families->channelModels;
    if (ClassOf(model) != HandleClass::Channel || IndexOf(model) >= rows.size())
        return TQ_INVALID_HANDLE;
    return CreateProxy(&rows[IndexOf(model)], rows[IndexOf(model)].connector, instance);
}

TqStatus CreateChannelByName(std::string_view name, TqHandle& instance)
{
    const std::lock_guard lock(Library().mutex);
    if (!Library().families)
        return TQ_SERVICE_ERROR;
    const ChannelModelRow* row = nullptr;
    int32_t connector = 0;
    TQ_TRY(FindChannelModel(Library().families->channelModels, name, row, connector));
    return CreateProxy(row, connector, instance);
}

TqStatus DeleteObject(TqHandle instance)
{
    if (const auto channel = FindChannel(instance))
        return channel->Delete();
    const auto surface = FindSurface(instance);
    return surface ? surface->Delete() : TQ_INVALID_HANDLE;
}

std::shared_ptr<CDualParameterMgr> FindObject(TqHandle handle)
{
    if (auto channel = FindChannel(handle)) {
        CDualParameterMgr* parameters = &channel->Parameters();
        return {std::move(channel), parameters};
    }
    if (handle == TQ_CONFIGURATION)
        return Configuration();
    if (ClassOf(handle) == HandleClass::Surface)
        return FindSurface(handle);
    return FindBoard(handle);
}

std::shared_ptr<CSignalSink> FindSignalSink(TqHandle handle)
{
    if (const auto channel = FindChannel(handle))
        return channel->GetSink();
    const BoardPtr board = FindBoard(handle);
    return board ? board->GetSink() : nullptr;
}

BoardPtr FindBoard(TqHandle handle)
{
    return ClassOf(handle) == HandleClass::Board ? BoardTable().GetSlot(IndexOf(handle)) : nullptr;
}

} // namespace Driver
