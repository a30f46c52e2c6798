/*
 * Checks the dialog that lists conflicting versions of a clone by their paths and lets the user
 * choose one. The fixture builds a small tree with two items of the same caption, so only the path
 * tells them apart, and replaces the message box by a recorder. The modal dialogs are driven from
 * a second thread with real clicks and keys, and that thread is joined before the results are
 * read.
 */
#include "dialogs/ui/CloneVersionDlg.h"

#include <gtest/gtest.h>

#include <wx/listctrl.h>
#include <wx/stattext.h>

#include <optional>
#include <string>
#include <thread>

#include "dialogs/ui/DialogInput.h"
#include "support/TestMessageHost.h"
#include "topics/CollData.h"

namespace {

// Holds the tree, pointers to its two Plans items and the texts of the messages asked for during a
// test.
class CloneVersionDlgTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_root.SetCaption("Overview");
        for (const char* name : {"Home", "Work"}) {
            auto* topic = new CCollectionData;
            topic->SetCaption(name);
            m_root.AppendChild(topic);
            auto* item = new CCollectionData;
            item->SetCaption("Plans");
            topic->AppendChild(item);
            versions.push_back(item);
        }
        // Keeps the text and answers OK at once, so a message does not wait for a click of its
        // own.
        m_messages.showMessage = [this](const std::string& text, unsigned) {
            shown.push_back(text);
            return int(Msg::IdOk);
        };
    }

    CCollectionData m_root;
    // The items in the order Home, Work; the dialog's rows and the chosen index follow this order.
    std::vector<CElementData*> versions;
    CTestMessageHost m_messages;
    std::vector<std::string> shown;
};

TEST_F(CloneVersionDlgTest, EachVersionShowsItsPathAndTheTextNamesTheLastOne)
{
    CCloneVersionDlg dialog(nullptr, versions);
    EXPECT_EQ(dialog.GetTitle(), "Conflicting Clone versions found");
    EXPECT_FALSE(dialog.HasFlag(wxCLOSE_BOX));
    wxListCtrl* list = dialog.GetVersionList();
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetItemText(0), "Overview\\Home\\Plans");
    EXPECT_EQ(list->GetItemText(1), "Overview\\Work\\Plans");
    wxString label = static_cast<wxStaticText*>(dialog.FindWindow(CCloneVersionDlg::IDC_TEXT))->GetLabel();
    // The line breaks depend on the font and width, so they are turned back into spaces before the
    // comparison.
    label.Replace("\n", " "); // wrapped to the dialog's width
    EXPECT_EQ(label,
              "Korvane has found a Clone of the 'Plans' which conflicts with other Clones (data in this Clone "
              "doesn't match other Clones).");
}

// The first OK comes with no row selected and must only show the message. Then the second row is
// clicked, and the second OK ends the dialog with that row.
TEST_F(CloneVersionDlgTest, OkNeedsARowTheClickedRowIsChosenAndEscapeChoosesNone)
{
    CCloneVersionDlg dialog(nullptr, versions);
    wxListCtrl* list = dialog.GetVersionList();
    std::thread input([&] {
        ClickInto(CCloneVersionDlg::IDD, {wxID_OK}).join();
        // The second row where the window manager placed the modal dialog.
        const std::optional<wxRect> row = SettledScreenRect([&]() -> std::optional<wxRect> {
            // The rectangle is in the list's own coordinates, while the pointer is moved in screen
            // coordinates, so it is converted below.
            wxRect second;
            if (!dialog.IsShownOnScreen() || !list->GetItemRect(1, second))
                return std::nullopt;
            return wxRect(list->ClientToScreen(second.GetTopLeft()), second.GetSize());
        });
        if (row) {
            XDoTool("mousemove " + std::to_string(row->x + 40) + " " + std::to_string(row->y + row->height / 2) +
                    " click 1 >/dev/null 2>&1");
            WaitForUiQuiet();
        }
        ClickInto(CCloneVersionDlg::IDD, {wxID_OK}).join();
    });
    const int result = dialog.ShowModal();
    input.join();
    EXPECT_EQ(result, wxID_OK);
    // Exactly one text: the first OK asked for a row, the second had one and asked nothing.
    EXPECT_EQ(shown, std::vector<std::string>{"Please, select item in the list."});
    // Row 1 is the version under Work.
    EXPECT_EQ(dialog.m_chosen, versions[1]);

    std::thread escape([] {
        // A click into the placed dialog gives it the keys; Escape once that click was served.
        const std::optional<wxRect> shown = SettledScreenRect([]() -> std::optional<wxRect> {
            // ChooseCloneVersionIndex makes its own dialog, so there is no pointer to it here and
            // it is looked up by its id among the top-level windows.
            for (wxWindow* top : wxTopLevelWindows)
                if (top->GetId() == CCloneVersionDlg::IDD && top->IsShownOnScreen())
                    return wxRect(top->ClientToScreen(wxPoint(30, 12)), wxSize(1, 1));
            return std::nullopt;
        });
        if (!shown)
            return;
        XDoTool("mousemove " + std::to_string(shown->x) + " " + std::to_string(shown->y) +
                " click 1 >/dev/null 2>&1");
        WaitForUiQuiet();
        XDoTool("key Escape >/dev/null 2>&1");
    });
    // No row was chosen, so the answer is -1 and not an index into versions.
    EXPECT_EQ(ChooseCloneVersionIndex(versions), -1);
    escape.join();
}

} // namespace
