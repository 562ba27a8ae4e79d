#pragma once

#include "support/studio/StudioTest.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/weakref.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

/// So that a failed comparison shows the value.
void PrintTo(const wxString& text, std::ostream* stream);
void PrintTo(const wxColour& colour, std::ostream* stream);
void PrintTo(const wxPoint& point, std::ostream* stream);

namespace Testing {

/// A modal dialog that the code under test opened.
struct ShownDialog {
    std::string title;
    std::string text; ///< a box's message, a file dialog's wildcard, else the static texts, one a line
    long style = 0;   ///< a box's buttons and icon
};

void PrintTo(const ShownDialog& dialog, std::ostream* stream);

/// For studio code with windows. The toolkit runs on an X server with a window manager of its own, which
/// last until the process ends. No event loop runs: the test pumps. Windows that are left are destroyed
/// after the test, and so are the timer, the icons and the cursors.
///
/// A modal dialog that the test did not announce fails it, and so does one that never comes. So does a
/// critical error or a warning that GTK or its libraries log while the test runs.
class GuiTest : public StudioTest {
protected:
    GuiTest();
    ~GuiTest() override;
    /// Destroys the windows while a derived fixture's members, which they may use, are still there.
    void TearDown() override;

    /// A parent for the windows under test, made at first use.
    wxFrame* Frame();
    /// Shows the top-level window of `window`, and waits until it is on the screen and has the focus.
    static void Show(wxWindow* window);

    /// Handles what is pending now: input, paints, timers, queued events and idle time.
    static void Pump();
    /// False when the patience runs out first.
    [[nodiscard]] static bool PumpUntil(const std::function<bool()>& condition);

    /// The next modal dialog is not shown and answers `id` at once.
    void AnswerDialog(int id);
    /// The next modal dialog is shown, and then `operate` runs inside its loop and must make it end.
    void OperateDialog(std::function<void(wxDialog&)> operate);
    /// All modal dialogs so far, in order.
    const std::vector<ShownDialog>& ShownDialogs() const;

    /// The first descendant of that type with that id, or with that label. Throws when there is none.
    template <typename Window = wxWindow>
    static Window* Find(wxWindow* parent, wxWindowID id = wxID_ANY)
    {
        return static_cast<Window*>(FindWindow(parent, [id](wxWindow* each) {
            return dynamic_cast<Window*>(each) && (id == wxID_ANY || each->GetId() == id);
        }));
    }
    template <typename Window = wxWindow>
    static Window* Find(wxWindow* parent, const wxString& label)
    {
        return static_cast<Window*>(FindWindow(parent, [&](wxWindow* each) {
            return dynamic_cast<Window*>(each) && wxStripMenuCodes(each->GetLabel()) == label;
        }));
    }

    /// Presses a button, or toggles a check box or radio button, and runs its handlers at once.
    static void Click(wxWindow* control);
    /// Real input, through the X server. It arrives later: PumpUntil its effect shows.
    static void ClickAt(wxWindow* window, const wxPoint& clientPoint);
    /// Runs xdotool, as in {"type", "1.5"} or {"key", "Return"}.
    static void SendInput(std::vector<std::string> arguments);
    /// The menus and lists that have popped up and show now, each a window of its own.
    static size_t OpenPopups();
    /// Opens the list of a choice control with a click on its button, waits until it shows, then types
    /// `keys` into it and waits until they have closed it.
    static void ChooseInList(wxWindow* control, std::vector<std::string> keys);
    /// Has the window manager give `window` the focus, and waits until it has.
    static void Focus(wxTopLevelWindow* window);
    /// Opens the menu of `frame`'s menu bar at `index` by its mnemonic, types `keys` into it once it is
    /// there, and waits until they have closed it.
    static void ChooseFromMenu(wxFrame* frame, size_t index, const std::string& mnemonic,
                               std::vector<std::string> keys);

    /// What the screen shows now of the window's client area.
    static wxImage Capture(wxWindow* window);
    static wxColour ColourAt(const wxImage& image, int x, int y);
    /// Saves the window as NAME.png in $TESSACQ_SCREENSHOTS, for a person to look at, if that is set.
    static void Screenshot(wxWindow* window, const std::string& name);

private:
    class DialogScript;

    static bool StartGui();
    static wxWindow* FindWindow(wxWindow* parent, const std::function<bool(wxWindow*)>& matches);

    std::unique_ptr<DialogScript> dialogs_;
    wxWeakRef<wxFrame> frame_;
};

} // namespace Testing
