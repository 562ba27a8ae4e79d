#include "Bench.h"

#include "Acquisition/Tessacq_Parameter.h"
#include "Acquisition/Widgets/BoardSetupDialog.h"
#include "Acquisition/Widgets/SingleGridControlsPanel.h"
#include "WidgetsBase/wcuListView.h"
#include "support/studio/GuiTest.h"

#include <gmock/gmock.h>
#include <gtk/gtk.h>
#include <wx/textctrl.h>

namespace Zendrel::TessacqStudio::Acquisition {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Widgets::BoardSetupDialog;

constexpr TqHandle kFenn = TQ_BOARD + 1;
constexpr char kTooLong[] = "The name of a board is limited to 16 ASCII characters.";

class BoardDialogTest : public Testing::GuiTest, protected Bench {
protected:
    BoardDialogTest()
    {
        // The identity as a user sees it: two parameters of the grid, and the three that it leaves out.
        constexpr auto category = TQ_CategoryList_Board_Information;
        for (TqHandle board : {TQ_BOARD + 0u, TQ_BOARD + 1u, TQ_BOARD + 2u}) {
            const int serial = driver_->PeekInteger(board, TQ_SerialNumber);
            driver_->Define(
                board, Script::Integer(TQ_SerialNumber, serial).In(category, TQ_LEVEL_SELECT).ReadOnly());
            driver_->Define(
                board, Script::Integer(TQ_PciPosition, serial % 10).In(category, TQ_LEVEL_ADJUST).ReadOnly());
            driver_->Define(board, Script::Text(TQ_NameBoard, "").In(category, TQ_LEVEL_SELECT));
            driver_->Define(board, Script::Text(TQ_BoardName, driver_->PeekText(board, TQ_BoardName))
                                       .In(category, TQ_LEVEL_SELECT)
                                       .ReadOnly());
        }
    }

    ~BoardDialogTest() override { BoardSetupDialog::CloseInstance(); }

    BoardSetupDialog* Open() { return BoardSetupDialog::GetInstance(Frame()); }

    /// Ends an edit of row `row`'s name with `text`; answers whether the list keeps it.
    static bool EndEdit(BoardSetupDialog* dialog, long row, const wxString& text, bool cancelled = false)
    {
        wxListEvent event(wxEVT_LIST_END_LABEL_EDIT, BoardSetupDialog::kBoardListId);
        event.SetEventObject(dialog->GetBoardList());
        event.m_itemIndex = row;
        event.m_item.SetId(row);
        event.m_item.SetText(text);
        event.SetEditCanceled(cancelled);
        dialog->GetBoardList()->ProcessWindowEvent(event);
        return event.IsAllowed();
    }

    static std::vector<std::string> GridNames(BoardSetupDialog* dialog)
    {
        std::vector<std::string> names;
        for (const Tessacq_Parameter& parameter : *dialog->GetGrid()->m_params)
            names.emplace_back(parameter.GetName());
        return names;
    }
};

TEST_F(BoardDialogTest, ListsTheBoardsAndShowsTheIdentityOfTheSelectedOne)
{
    BoardSetupDialog* dialog = Open();
    WidgetsBase::wcuListView* list = dialog->GetBoardList();
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(list->GetItemText(1, 0), "FENN_2002");
    EXPECT_EQ(list->GetItemText(2, 0), "TINTARA_3003");
    EXPECT_EQ(list->GetItemText(2, 1), "TINTARA");
    EXPECT_EQ(list->GetItemData(1), static_cast<long>(kFenn));
    Pump();
    EXPECT_EQ(list->GetFirstSelected(), 0);
    EXPECT_THAT(GridNames(dialog), ElementsAre("SerialNumber", "PciPosition"));
    EXPECT_TRUE(dialog->GetGrid()->m_keepControlsEnabled);

    list->Select(1);
    Pump();
    EXPECT_THAT(GridNames(dialog), ElementsAre("SerialNumber", "PciPosition"));
    EXPECT_EQ(dialog->GetGrid()->m_params->front().GetIntegerValue(), 2002);
    Show(dialog);
    Screenshot(dialog, "board-dialog");
}

TEST_F(BoardDialogTest, ATextFieldShowsItsWholeValue)
{
    // Too long for a static text, and wider than the field's usual width.
    driver_->Define(TQ_BOARD + 0, Script::Text(TQ_BoardIdentifier, "PELLIAN_QUELT2_044501")
                                      .In(TQ_CategoryList_Board_Information, TQ_LEVEL_SELECT)
                                      .ReadOnly());
    BoardSetupDialog* dialog = Open();
    Show(dialog);
    auto* field = Find<wxTextCtrl>(dialog->GetGrid());
    EXPECT_EQ(field->GetValue(), "PELLIAN_QUELT2_044501");
    EXPECT_FALSE(field->IsEditable());

    // What the field draws of its text, and where.
    auto* entry = GTK_ENTRY(field->GetHandle());
    GdkRectangle textArea{};
    gtk_entry_get_text_area(entry, &textArea);
    int textWidth = 0;
    pango_layout_get_pixel_size(gtk_entry_get_layout(entry), &textWidth, nullptr);
    EXPECT_GE(textArea.width, textWidth);
    EXPECT_GE(textArea.width, field->GetTextExtent(field->GetValue()).x);
    EXPECT_TRUE(wxRect(dialog->GetGrid()->GetClientSize()).Contains(field->GetRect()));
    Screenshot(dialog, "board-dialog-identifier");
}

TEST_F(BoardDialogTest, ANameOfSixteenBytesIsWrittenAndALongerOneRefused)
{
    BoardSetupDialog* dialog = Open();
    EXPECT_TRUE(EndEdit(dialog, 1, "ABCDEFGHIJKLMNOP"));
    EXPECT_THAT(driver_->Writes(kFenn), ElementsAre("NameBoard=ABCDEFGHIJKLMNOP"));
    EXPECT_THAT(ShownDialogs(), IsEmpty());

    struct Case {
        wxString name;
        bool written;
    };
    for (const Case& c : {Case{"ABCDEFGHIJKLMNOPQ", false}, Case{wxString::FromUTF8("éééééééé"), true},
                          Case{wxString::FromUTF8("ééééééééx"), false}, Case{"", true}}) {
        driver_->ClearCalls();
        if (!c.written)
            AnswerDialog(wxID_OK);
        EXPECT_EQ(EndEdit(dialog, 1, c.name), c.written) << c.name;
        EXPECT_EQ(driver_->Writes(kFenn).size(), c.written ? 1u : 0u) << c.name;
    }
    ASSERT_EQ(ShownDialogs().size(), 2u);
    EXPECT_EQ(ShownDialogs()[0].text, kTooLong);
    EXPECT_EQ(ShownDialogs()[0].title, "Tessacq Studio");
}

TEST_F(BoardDialogTest, ARefusedOrCancelledNameChangesNothing)
{
    BoardSetupDialog* dialog = Open();
    driver_->Refuse({.function = "TqSetParam", .id = TQ_NameBoard, .status = TQ_BAD_PARAMETER});
    AnswerDialog(wxID_OK);
    EXPECT_FALSE(EndEdit(dialog, 2, "line"));
    ASSERT_EQ(ShownDialogs().size(), 1u);
    EXPECT_THAT(ShownDialogs()[0].text, testing::HasSubstr("NameBoard"));

    driver_->ClearRefusals();
    EndEdit(dialog, 2, "line", true);
    EXPECT_THAT(driver_->Writes(TQ_BOARD + 2), IsEmpty());
}

TEST_F(BoardDialogTest, RenameEditsTheSelectedRow)
{
    BoardSetupDialog* dialog = Open();
    Show(dialog);
    dialog->GetBoardList()->Select(2);
    wxCommandEvent rename(wxEVT_MENU, BoardSetupDialog::kRenameId);
    dialog->ProcessWindowEvent(rename);
    Pump();
    EXPECT_NE(dialog->GetBoardList()->GetEditControl(), nullptr);
}

TEST_F(BoardDialogTest, OneInstanceThatNeedsAParentFirst)
{
    EXPECT_EQ(ErrorOf([] { BoardSetupDialog::GetInstance(nullptr); }),
              "NullParentWindow exception in BoardSetupDialog::GetInstance()");
    BoardSetupDialog* dialog = Open();
    EXPECT_EQ(BoardSetupDialog::GetInstance(nullptr), dialog);
    dialog->Show();
    EXPECT_TRUE(BoardSetupDialog::IsDisplayed());
    BoardSetupDialog::CloseInstance();
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_FALSE(BoardSetupDialog::IsDisplayed());
}

} // namespace
} // namespace Zendrel::TessacqStudio::Acquisition
