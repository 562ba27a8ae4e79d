#include "AppDevelopment/Widgets/wcuDocManager.h"

#include <algorithm>

namespace Zendrel::TessacqStudio::AppDevelopment::Widgets {

wxIMPLEMENT_CLASS(wcuDocManager, wxDocManager);

wcuDocManager::wcuDocManager(long flags, bool initialize) : wxDocManager(flags, initialize) {}

bool wcuDocManager::SetLastActivatedView(wxView* view)
{
    const bool changed = view && view != lastActivatedView_;
    lastActivatedView_ = view;
    if (view) {
        std::erase(activationOrder_, view);
        activationOrder_.push_back(view);
    }
    return changed;
}

wxView* wcuDocManager::ForgetView(wxView* view)
{
    const bool wasCurrent = GetCurrentView() == view;
    std::erase(activationOrder_, view);
    if (!wasCurrent)
        return nullptr;
    lastActivatedView_ = nullptr;
    const auto isOther = [&](wxView* each) {
        return each && each->GetDocument() != view->GetDocument() && m_docs.Find(each->GetDocument());
    };
    if (const auto recent = std::find_if(activationOrder_.rbegin(), activationOrder_.rend(), isOther);
        recent != activationOrder_.rend())
        return *recent;
    for (auto node = m_docs.GetLast(); node; node = node->GetPrevious())
        if (wxView* first = static_cast<wxDocument*>(node->GetData())->GetFirstView(); isOther(first))
            return first;
    return nullptr;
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
