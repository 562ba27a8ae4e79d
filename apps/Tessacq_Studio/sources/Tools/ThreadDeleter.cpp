#include "Tools/ThreadDeleter.h"

#include <wx/module.h>

#include <chrono>
#include <future>
#include <mutex>
#include <system_error>
#include <vector>

namespace Zendrel::TessacqStudio::Tools {
namespace {

std::mutex deleterMutex;
/// Threads that can be joined. A detached thread of the toolkit still uses the toolkit after its object
/// is gone, so nothing could tell when it is safe to shut the toolkit down.
std::vector<std::future<void>> deleters;

void JoinAndDelete(wxThread* thread)
{
    thread->Delete();
    // Delete does not join a thread whose Entry had returned already.
    thread->Wait();
    delete thread;
}

bool HasEnded(const std::future<void>& deleter)
{
    return deleter.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

/// Waits for the deleters while the toolkit's thread support still works.
class ThreadDeleterModule : public wxModule {
public:
    ThreadDeleterModule() { AddDependency("wxThreadModule"); }

    bool OnInit() override { return true; }
    void OnExit() override { ThreadDeleter::WaitForAll(); }

private:
    wxDECLARE_DYNAMIC_CLASS(ThreadDeleterModule);
};

wxIMPLEMENT_DYNAMIC_CLASS(ThreadDeleterModule, wxModule);

} // namespace

void ThreadDeleter::Delete(wxThread* thread)
{
    const std::lock_guard lock(deleterMutex);
    std::erase_if(deleters, HasEnded);
    try {
        deleters.push_back(std::async(std::launch::async, JoinAndDelete, thread));
    } catch (const std::system_error&) {
        // Leaking the worker is better than blocking the GUI for it.
    }
}

void ThreadDeleter::WaitForAll()
{
    std::vector<std::future<void>> running;
    {
        const std::lock_guard lock(deleterMutex);
        running.swap(deleters);
    }
    for (std::future<void>& deleter : running)
        deleter.get();
}

} // namespace Zendrel::TessacqStudio::Tools
