#include "Tools/ThreadDeleter.h"

#include <wx/module.h>

#include <condition_variable>
#include <mutex>

namespace Zendrel::TessacqStudio::Tools {
namespace {

std::mutex deleterMutex;
std::condition_variable deleterEnded;
int deleterCount = 0;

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

ThreadDeleter::ThreadDeleter(wxThread* thread) : wxThread(wxTHREAD_DETACHED), thread_(thread)
{
    const std::lock_guard lock(deleterMutex);
    ++deleterCount;
}

ThreadDeleter::~ThreadDeleter()
{
    const std::lock_guard lock(deleterMutex);
    --deleterCount;
    deleterEnded.notify_all();
}

void ThreadDeleter::Delete(wxThread* thread)
{
    // Once it runs, a detached thread frees itself.
    auto* deleter = new ThreadDeleter(thread);
    if (deleter->Run() != wxTHREAD_NO_ERROR)
        delete deleter;
}

void ThreadDeleter::WaitForAll()
{
    std::unique_lock lock(deleterMutex);
    deleterEnded.wait(lock, [] { return deleterCount == 0; });
}

wxThread::ExitCode ThreadDeleter::Entry()
{
    thread_->Delete();
    // Delete does not join a thread whose Entry had returned already.
    thread_->Wait();
    delete thread_;
    return nullptr;
}

} // namespace Zendrel::TessacqStudio::Tools
