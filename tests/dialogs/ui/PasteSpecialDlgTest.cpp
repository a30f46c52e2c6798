#include "dialogs/ui/PasteSpecialDlg.h"

#include <gtest/gtest.h>

#include <wx/listbox.h>
#include <wx/stattext.h>

#include <string>
#include <thread>

#include "support/WxTestLoop.h"

namespace {

const std::vector<CPasteSpecialEntry> kEntries = {
    {1, "Korvane Element", "a new Element (Equivalent to duplication)"},
    {2, "Plain Text", "a new Note, no formatting available"},
};

TEST(PasteSpecialDlg, TheChosenFormatsResultIsShownAndReturnTakesIt)
{
    CPasteSpecialDlg dialog(nullptr, kEntries);
    auto* list = static_cast<wxListBox*>(dialog.FindWindow(CPasteSpecialDlg::IDC_FORMATS));
    auto* result = static_cast<wxStaticText*>(dialog.FindWindow(CPasteSpecialDlg::IDC_RESULT));
    ASSERT_EQ(list->GetCount(), 2u);
    EXPECT_EQ(list->GetSelection(), 0);
    EXPECT_EQ(result->GetLabel(), "Result: a new Element (Equivalent to duplication)");

    dialog.Show();
    RunEventsFor(300);
    const wxPoint first = list->ClientToScreen(wxPoint(30, 8));
    dialog.Hide();
    wxString shownAfterDown;
    std::thread input([&] {
        const std::string at = std::to_string(first.x) + " " + std::to_string(first.y);
        std::system(("{ timeout 10 xdotool search --sync --onlyvisible --name '^Paste Special$'; sleep 0.8; "
                     "xdotool mousemove " + at + " click 1 sleep 0.3 key Down sleep 0.5; } >/dev/null 2>&1")
                        .c_str());
        wxTheApp->CallAfter([&] { shownAfterDown = result->GetLabel(); });
        std::system("{ sleep 0.3; xdotool key Return sleep 0.5; } >/dev/null 2>&1");
        wxTheApp->CallAfter([&] {
            if (dialog.IsModal())
                dialog.EndModal(wxID_ABORT);
        });
    });
    const int answer = dialog.ShowModal();
    input.join();
    RunEventsFor(200); // the safety net's call runs while the dialog still lives
    EXPECT_EQ(answer, wxID_OK);
    EXPECT_EQ(dialog.m_chosen, 1);
    EXPECT_EQ(shownAfterDown, "Result: a new Note, no formatting available");
}

TEST(PasteSpecialDlg, NothingToPasteLeavesOkDisabled)
{
    const std::vector<CPasteSpecialEntry> none;
    CPasteSpecialDlg dialog(nullptr, none);
    EXPECT_FALSE(dialog.FindWindow(wxID_OK)->IsEnabled());
    EXPECT_EQ(static_cast<wxStaticText*>(dialog.FindWindow(CPasteSpecialDlg::IDC_RESULT))->GetLabel(), "");
}

} // namespace
