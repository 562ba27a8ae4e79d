// The one modeless dialog of a kind that the program keeps.
#pragma once

#include "Tools/Exception.h"

#include <string>

class wxWindow;

namespace Zendrel::TessacqStudio::WidgetsBase {

/// Keeps the one `Dialog`, which derives from this class, names itself in `Dialog::kClassName` and
/// makes this class a friend of its constructor `Dialog(wxWindow* parent)`. The toolkit owns the
/// dialog, which goes with its parent window; its destruction forgets it here. GUI thread only.
template <typename Dialog>
class SingleDialog {
public:
    /// Makes the dialog under `parent` on first use, hidden. Throws Tools::Exception when there is
    /// none yet and `parent` is null.
    static Dialog* GetInstance(wxWindow* parent)
    {
        if (instance_)
            return Existing();
        if (!parent)
            throw Tools::Exception(std::string("NullParentWindow exception in ") + Dialog::kClassName +
                                   "::GetInstance()");
        instance_ = new Dialog(parent);
        return Existing();
    }

    static bool IsDisplayed() { return instance_ && Existing()->IsShown(); }

    /// Hides the dialog and forgets it; it goes with its parent.
    static void CloseInstance()
    {
        if (!instance_)
            return;
        Existing()->Close(false);
        instance_ = nullptr;
    }

    SingleDialog(const SingleDialog&) = delete;
    SingleDialog& operator=(const SingleDialog&) = delete;

protected:
    SingleDialog() = default;
    ~SingleDialog()
    {
        if (instance_ == this)
            instance_ = nullptr;
    }

    /// The dialog, or null before the first GetInstance and after CloseInstance.
    static Dialog* Existing() { return static_cast<Dialog*>(instance_); }

private:
    // The base's own pointer, so that its destructor compares it without reaching the finished dialog.
    static inline SingleDialog* instance_ = nullptr;
};

} // namespace Zendrel::TessacqStudio::WidgetsBase
