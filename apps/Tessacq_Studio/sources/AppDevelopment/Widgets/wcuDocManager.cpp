#include "AppDevelopment/Widgets/wcuDocManager.h"

namespace Zendrel::TessacqStudio::AppDevelopment::Widgets {

wxIMPLEMENT_CLASS(wcuDocManager, wxDocManager);

wcuDocManager::wcuDocManager(long flags, bool initialize) : wxDocManager(flags, initialize) {}

bool wcuDocManager::SetLastActivatedView(wxView* view)
{
    const bool changed = view && view != lastActivatedView_;
    lastActivatedView_ = view;
    return changed;
}

wxView* wcuDocManager::GetCurrentView() const
{
    if (lastActivatedView_ && m_docs.Find(lastActivatedView_->GetDocument()))
        return lastActivatedView_;
    return wxDocManager::GetCurrentView();
}

void wcuDocManager::ActivateView(wxView* view, bool activate)
{
    wxDocManager::ActivateView(view, activate);
}

void wcuDocManager::OnFileClose(wxCommandEvent& event)
{
    wxDocManager::OnFileClose(event);
    lastActivatedView_ = nullptr;
}

bool wcuDocManager::CloseDocument(wxDocument* document, bool)
{
    if (!document->Close())
        return false;
    document->DeleteAllViews();
    if (m_docs.Find(document))
        delete document;
    return true;
}

} // namespace Zendrel::TessacqStudio::AppDevelopment::Widgets
