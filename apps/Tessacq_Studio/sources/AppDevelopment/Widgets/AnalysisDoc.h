#pragma once

#include "Acquisition/Tessacq_Parameter.h"
#include "Tools/ObserverDP.h"
#include "portability/CriticalSection.h"

#include <wx/docview.h>
#include <wx/timer.h>

#include <memory>
#include <string>
#include <vector>

namespace Zendrel::TessacqStudio::Acquisition {
class CameraSource;
class SourceManager;
} // namespace Zendrel::TessacqStudio::Acquisition

namespace Zendrel::TessacqStudio::AppDevelopment::Widgets {

class AnalysisDoc;
class AnalysisView;
class AnalysisWindow;

/// Turns the flag that the driver's thread raises into one update event on the GUI thread.
class CallbackTimer : public wxTimer {
public:
    explicit CallbackTimer(AnalysisDoc* document) : document_(document) {}
    void Notify() override;

private:
    AnalysisDoc* const document_;
};

/// Tries, once a second, to resume a standard-video source that lost its signal.
class RestartTimer : public wxTimer {
public:
    explicit RestartTimer(AnalysisDoc* document) : document_(document) {}
    void Notify() override;

private:
    AnalysisDoc* const document_;
};

/// One open source, with its one view. The driver's callback thread only raises a flag here; a 2 ms
/// timer turns it into an event, and HandleUpdate reacts to the source's status on the GUI thread.
class AnalysisDoc : public wxDocument, public Tools::Observer {
public:
    static constexpr int kPeriodMs = 2;
    static constexpr int kRestartPeriodMs = 1000;

    AnalysisDoc();
    ~AnalysisDoc() override;

    /// Takes over the manager.
    void SetSourceManager(std::unique_ptr<Acquisition::SourceManager> manager);
    Acquisition::SourceManager* GetSourceManager() const { return sourceManager_.get(); }
    /// Starts the source in its window. False without manager or source.
    bool Initialize();
    /// Takes the source's name again where it changed, as after a change of connector: the window,
    /// the properties dialog and the list of documents show it.
    void FollowSourceName();

    Acquisition::CameraSource* GetSource() const;
    /// 500 without a source.
    int GetWidth() const;
    int GetHeight() const;
    bool IsActive() const;
    int GetWindowID() const;
    std::string GetPixelInfo(int x, int y) const;
    const std::string& GetName() const { return name_; }

    /// Refuses at once when a live source of another window holds the grabber. A wait for a grabber that
    /// another program holds goes on without blocking: the window shows it, and the update that ends it
    /// starts the source or says why not.
    void SetActive();
    void SetIdle();
    void CleanSource();
    /// Tells the document that its view became the active one, or no longer is.
    void Activate(bool activate);
    /// Whether the properties dialog is shown, but not on this document's source.
    bool IsPropertiesElsewhere() const;

    void HandleUpdate();
    /// Rebuilds the source from its saved element. A rebuild that fails deletes the views, and with them
    /// this document: after a false answer, only a weak reference tells whether it is still there.
    bool RecreateSource();
    void PostUpdateEvent();
    void Recover();
    bool IsUpdatePending();

    AnalysisView* GetAnalysisView() const;
    AnalysisWindow* GetAnalysisWindow() const;
    RestartTimer& GetRestartTimer() { return restartTimer_; }

    using Tools::Observer::Update;
    /// From any thread: the source has news.
    void Update(Tools::Broadcaster* origin) override;
    void Update(Tools::Broadcaster* origin, Tools::UpdateType::Type type) override;

    bool Close() override;
    bool Save() override { return false; }
    bool OnNewDocument() override { return true; }

private:
    friend class CallbackTimer;

    void OnSaveImage(wxCommandEvent& event);
    void OnSaveImageUI(wxUpdateUIEvent& event);
    void OnSetIdle(wxCommandEvent& event);
    void OnLive(wxCommandEvent& event);
    void OnTrigger(wxCommandEvent& event);
    void OnPropertiesDialog(wxCommandEvent& event);
    void OnPropertiesSidebar(wxCommandEvent& event);
    void OnDisplayType(wxCommandEvent& event);
    void OnDisplayTypeUI(wxUpdateUIEvent& event);
    void OnSplitOrientation(wxCommandEvent& event);
    void OnSplitOrientationUI(wxUpdateUIEvent& event);

    /// The display type of the window, or the source's default while it has none.
    int CurrentDisplayType() const;
    void ShowSourceError() const;
    /// Why the source cannot start, as the source's error text says.
    void ShowRefusal() const;
    /// The live source of another document that holds the grabber that `source` needs, or null.
    static const Acquisition::CameraSource* LiveHolderOfGrabber(const Acquisition::CameraSource& source);
    /// Called by the callback timer.
    void TakeUpdate();

    std::unique_ptr<Acquisition::SourceManager> sourceManager_;
    std::string name_;
    /// The white-balance controls of the sidebar, which keeps a pointer to this list.
    std::vector<Acquisition::Tessacq_Parameter> whiteBalance_;
    RestartTimer restartTimer_;
    bool updateFlag_ = false;
    Portability::CriticalSection lock_;
    CallbackTimer callbackTimer_;
    /// HandleUpdate may run a modal box, under which timers still run.
    bool handlingUpdate_ = false;

    wxDECLARE_DYNAMIC_CLASS(AnalysisDoc);
    wxDECLARE_EVENT_TABLE();
};

} // namespace Zendrel::TessacqStudio::AppDevelopment::Widgets
