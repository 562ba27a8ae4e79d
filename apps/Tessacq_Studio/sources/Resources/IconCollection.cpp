#include "Resources/IconCollection.h"

#include "Resources/IconImages.h"
#include "Tools/Utilities.h"

#include <utility>

namespace Zendrel::TessacqStudio::Resources {

IconCollection* IconCollection::GetInstance()
{
    if (!m_pInstance)
        m_pInstance = new IconCollection;
    return m_pInstance;
}

void IconCollection::DeleteInstance()
{
    delete std::exchange(m_pInstance, nullptr);
}

void IconCollection::Initialize()
{
    for (const IconImage& image : IconImages())
        Add({image.name, wxBitmap(image.xpm)});
}

const wxBitmap& IconCollection::RetrieveIcon(const std::string& name, IconState::Type state)
{
    const IconCollection& icons = *GetInstance();
    int index = 0;
    return icons.RetrieveIconIndex(name, index) ? icons.RetrieveIcon(index, state) : wxNullBitmap;
}

wxIcon IconCollection::RetrieveWXIcon(const std::string& name, IconState::Type state)
{
    wxIcon icon;
    icon.CopyFromBitmap(RetrieveIcon(name, state));
    return icon;
}

bool IconCollection::RetrieveIconIndex(const std::string& name, int& index) const
{
    for (index = 0; index < icons_.NbItems(); ++index) {
        if (cmp_nocase(icons_[index].GetName(), name) == 0)
            return true;
    }
    index = -1;
    return false;
}

const wxBitmap& IconCollection::RetrieveIcon(int index, IconState::Type state) const
{
    switch (state) {
    case IconState::Normal: return icons_[index].GetNormal();
    case IconState::Warning: return icons_[index].GetWarning();
    case IconState::Error: return icons_[index].GetError();
    case IconState::Bypass: return icons_[index].GetBypass();
    }
    return wxNullBitmap;
}

} // namespace Zendrel::TessacqStudio::Resources
