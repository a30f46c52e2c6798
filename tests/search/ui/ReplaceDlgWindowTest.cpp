// The Search and Replace dialog driven by real X input: the affected-items text follows the live
// walk as the key is typed.
#include "search/SearchFixture.h"

#include <wx/stattext.h>
#include <wx/timer.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "elements/ElemReplace.h"
#include "platform/ui/WxText.h"
#include "search/ui/ReplaceDlg.h"
#include "support/DialogSteps.h"
#include "support/WxTestLoop.h"

namespace {

class ReplaceDlgWindowTest : public SearchTest
{
};

// The id must name a static text that exists in the dialog, because the found window is cast and
// used without a check. The label comes back as code-page bytes, so it compares directly with
// plain string literals.
std::string LabelOf(wxWindow* dialog, int id)
{
    return WxToCodePage(static_cast<wxStaticText*>(dialog->FindWindow(id))->GetLabel());
}

} // namespace

TEST_F(ReplaceDlgWindowTest, TheAffectedItemsTextCountsTheItemsHoldingAHit)
{
    Note(root, "apple pie", "fresh");
    Note(root, "tart", "an apple and an apple");
    Note(root, "pear", "nothing");
    CElementData::CurrentElement = root;

    std::string beforeTyping;
    std::string affected;
    std::string matches;
    {
        CdReplace dialog(nullptr);
        std::thread worker;
        std::atomic<bool> typed{false};
        wxTimer poll;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Queued before DoModal, so it runs once the modal loop handles events. The label for the
        // empty key is read first, and only then does the typing thread exist that could change
        // it. Everything is captured by reference, which holds because the locals live until after
        // DoModal returns.
        dialog.CallAfter([&] {
            beforeTyping = LabelOf(&dialog, CdReplace::IDC_AFFECTED);
            worker = std::thread([&] {
                WaitForModalInput();
                XDoTool("type --delay 60 apple");
                typed = true;
            });
            poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
                if (!typed || !dialog.IsModal())
                    return;
                affected = LabelOf(&dialog, CdReplace::IDC_AFFECTED);
                matches = LabelOf(&dialog, CdReplace::IDC_MATCHES);
                // An idle engine alone is not enough: the typing command may have returned while
                // the last keys are still to be handled. The text must also have reached its final
                // form. If it never does, the deadline closes the dialog and the last labels read
                // fail the checks below.
                const bool settled = !dialog.GetEngine().IsRunning() && affected == "( 2 Item(s) affected )";
                if (settled || std::chrono::steady_clock::now() > deadline) {
                    poll.Stop();
                    // The dialog is left by Cancel, so the test ends without asking for a
                    // replacement.
                    wxCommandEvent click(wxEVT_BUTTON, CdReplace::IDC_CANCEL);
                    click.SetEventObject(dialog.FindWindow(CdReplace::IDC_CANCEL));
                    dialog.GetEventHandler()->ProcessEvent(click);
                }
            });
            poll.Start(50);
        });
        dialog.DoModal();
        poll.Stop();
        // Destroying a thread that is still joinable ends the program. The test for joinable
        // covers the case where the queued call never started the thread.
        if (worker.joinable())
            worker.join();
    }
    // Empty key: no criterion, so no item would change.
    EXPECT_TRUE(beforeTyping == "   " || beforeTyping == "( 0 Item(s) affected )") << beforeTyping;
    EXPECT_EQ(affected, "( 2 Item(s) affected )");
    // One hit in the caption "apple pie" and two in the text of "tart" make three hits in two
    // items; "pear" adds nothing.
    EXPECT_EQ(matches, "3 hit(s) in 2 item(s)");
    // Asked after the block above has ended, so the dialog is already destroyed.
    EXPECT_FALSE(theReplaceMode);
}
