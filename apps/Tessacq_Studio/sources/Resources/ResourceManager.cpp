#include "Resources/ResourceManager.h"

#include "Resources/IconCollection.h"

#include <wx/gdicmn.h>
#include <wx/image.h>

#include <cassert>
#include <utility>

namespace Zendrel::TessacqStudio::Resources {

ResourceManager::ResourceManager()
    : cursors_{
          {"Inside", wxCursor(wxCURSOR_SIZENESW)},
          {"SizeNE-SW", wxCursor(wxCURSOR_SIZING)},
          {"SizeNW-SE", wxCursor(wxCURSOR_SIZING)},
          {"Magnify", wxCursor(IconCollection::RetrieveIcon("magnifycursor").ConvertToImage())},
          {"SizeNS", wxCursor(wxCURSOR_SIZENS)},
          {"SizeWE", wxCursor(wxCURSOR_SIZEWE)},
          {"Busy", *wxHOURGLASS_CURSOR},
          {"Standard", *wxSTANDARD_CURSOR},
      }
{
}

ResourceManager* ResourceManager::GetInstance()
{
    if (!instance_)
        instance_ = new ResourceManager;
    return instance_;
}

void ResourceManager::DeleteInstance()
{
    delete std::exchange(instance_, nullptr);
}

const wxCursor& ResourceManager::GetCursor(const std::string& name)
{
    const auto it = GetInstance()->cursors_.find(name);
    assert(it != GetInstance()->cursors_.end());
    return it->second;
}

} // namespace Zendrel::TessacqStudio::Resources
