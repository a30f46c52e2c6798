#include "dialogs/ui/PasteSpecialDlg.h"

#include <gtest/gtest.h>

#include <wx/listbox.h>
#include <wx/stattext.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/DialogSteps.h"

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

    // A click on the first format, Down to the second, then Return, each once the dialog has
    // followed the step before; the result shown after Down is read before Return.
    wxString shownAfterDown;
    auto at = std::make_shared<wxPoint>(-1, -1);
    std::vector<DialogStep> steps{
        DialogStep(TopModalDialogTakesInput,
                   [list, at] {
                       *at = list->ClientToScreen(wxPoint(30, 8));
                       return PointerMoveTo(*at);
                   }),
        DialogStep([at] { return wxGetMousePosition() == *at; }, "click 1"),
        "key Down",
        DialogStep([&] {
            shownAfterDown = result->GetLabel();
            return std::string("key Return");
        }),
    };
    // A dialog left open (a key lost) is ended, so that the checks tell.
    std::atomic<bool> ended{false};
    std::thread net([&] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!ended && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!ended)
            wxTheApp->CallAfter([&] {
                if (dialog.IsModal())
                    dialog.EndModal(wxID_ABORT);
            });
    });
    const int answer = RunDialogSteps(dialog, std::move(steps));
    ended = true;
    net.join();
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
