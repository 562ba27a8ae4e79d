#pragma once

#include "Resources/IconSet.h"
#include "core/UtilsVector.h"

#include <wx/icon.h>

#include <string>

namespace Zendrel::TessacqStudio::Resources {

/// The studio's icons, by name in any case. For the GUI thread only. A reference to a bitmap lasts
/// until Add or DeleteInstance, so copy one that you keep.
class IconCollection {
public:
    static IconCollection* GetInstance();
    static void DeleteInstance();

    /// An unknown name or state gives wxNullBitmap.
    static const wxBitmap& RetrieveIcon(const std::string& name, IconState::Type state = IconState::Normal);
    /// An unknown name or state gives an empty icon.
    static wxIcon RetrieveWXIcon(const std::string& name, IconState::Type state = IconState::Normal);

    void Add(const IconSet& icon) { icons_.Add(icon); }
    /// The first icon of that name; false and -1 when there is none.
    bool RetrieveIconIndex(const std::string& name, int& index) const;
    /// An unknown state gives wxNullBitmap; otherwise a bad index throws Imavio::Exception.
    const wxBitmap& RetrieveIcon(int index, IconState::Type state) const;

private:
    IconCollection() { Initialize(); }
    void Initialize();

    static inline IconCollection* m_pInstance = nullptr;

    Imavio::Utils::Vector<IconSet> icons_;
};

} // namespace Zendrel::TessacqStudio::Resources
