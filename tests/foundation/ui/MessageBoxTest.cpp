/*
 * Checks the program's message boxes from the question asked to the answer returned, including
 * questions asked by worker threads and the popup notices that some of them become. The fixture
 * installs a real CWxMessageHost, and most tests answer through the static show hook of
 * dlgMessage, which runs while the box is modal. KeysAtBox sends real key strokes from a thread of
 * its own instead. A worker's box needs the user-interface thread, so tests with workers run
 * events here until the answer or the notice arrives.
 */
#include "foundation/FoundationHost.h"
#include "foundation/Threads.h"
#include "support/FuncWorker.h"
#include "foundation/ui/WxMessageHost.h"
#include "foundation/ui/GenericDialog.h"
#include "foundation/ui/PopupWarning.h"
#include "foundation/ui/dMessage.h"
#include "platform/UiBridge.h"
#include "support/ClippedControls.h"
#include "support/NoticeTicks.h"
#include "support/WxTestLoop.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/thread.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <memory>
#include <thread>

namespace {

// The flag marks the default button, here index 1. The & marks the access key: Alt+L picks "No to
// All" with its id 1314.
const std::vector<CMessageButton> kFiveAnswers = {{"&Yes", Msg::IdYes, false},
                                                  {"Yes to &All", 1578, true},
                                                  {"&No", Msg::IdNo, false},
                                                  {"No to A&ll", 1314, false},
                                                  {"&Cancel", Msg::IdCancel, false}};

// Installs the program's message host and a show hook for the test's lifetime.
class MessageBoxTest : public ::testing::Test
{
protected:
    // Install returns the host it replaces, which TearDown puts back before m_host is destroyed.
    void SetUp() override { m_previous = FoundationHost().messages.Install(&m_host); }
    void TearDown() override
    {
        // Hooks capture locals of the test by reference, so none may stay behind once its test has
        // ended.
        dlgMessage::SetShowHook(nullptr);
        FoundationHost().messages.Install(m_previous);
    }

    CWxMessageHost m_host;
    IMessageHost* m_previous = nullptr;
};

TEST_F(MessageBoxTest, FiveButtonQuestionAnsweredThroughTheHook)
{
    std::vector<int> lefts;
    bool defaultFocused = false;
    dlgMessage::SetShowHook([&](dlgMessage& box) {
        for (int i = 0; i < box.GetButtonCount(); ++i)
            lefts.push_back(box.GetButton(i)->GetPosition().x);
        // Both must hold: the box names button 1 as its default, and that button really has the
        // keyboard focus.
        defaultFocused = box.GetDefaultButton() == 1 && wxWindow::FindFocus() == box.GetButton(1);
        box.PressButton(1314);
    });
    CMessageOptions options;
    options.title = "Five answers";
    EXPECT_EQ(m_host.AskWithButtons("Replace the existing items?", kFiveAnswers, options), 1314);
    ASSERT_EQ(lefts.size(), 5u);
    for (size_t i = 1; i < lefts.size(); ++i)
        EXPECT_GT(lefts[i], lefts[i - 1]); // in the order added
    EXPECT_TRUE(defaultFocused);
}

// Long captions widen their buttons and the box with them; every caption and the message show whole.
TEST_F(MessageBoxTest, LongButtonCaptionsAndTheMessageAreNotCut)
{
    const std::vector<std::vector<CMessageButton>> sets = {
        {{"Start in Safe Mode", Msg::IdYes, true}, {"Startup Normally", Msg::IdNo}, {"Do not run Korvane", Msg::IdCancel}},
        kFiveAnswers,
        {{"OK", Msg::IdOk, true}}};
    for (const auto& buttons : sets) {
        std::vector<std::string> clipped;
        dlgMessage::SetShowHook([&](dlgMessage& box) {
            const wxSize client = box.GetClientSize();
            // The window may still be resized shortly after it opens. This waits up to half a
            // second for a change, so that the final layout is measured; no change is fine too.
            RunEventsUntil([&] { return box.GetClientSize() != client; }, 500);
            clipped = ClippedControls(&box);
            // The sets share no button id, so the box is ended directly instead of by a button.
            box.EndModal(Msg::IdCancel);
        });
        m_host.AskWithButtons("The program was not closed properly the last time.", buttons, CMessageOptions{});
        EXPECT_TRUE(clipped.empty()) << buttons[0].caption << ": " << ::testing::PrintToString(clipped);
    }
}

// Finds the open box with exactly this title. Asking for IsModal leaves out boxes that are not
// running a modal loop, which EndModal needs.
dlgMessage* FindBox(const std::string& title)
{
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* box = dynamic_cast<dlgMessage*>(top); box && box->IsModal() && box->GetTitle() == title)
            return box;
    return nullptr;
}

// Asked from the test's key thread: whether the box is up with the focus on one of its controls.
bool BoxHasFocus(const std::string& title)
{
    // Shared with the queued call: if the wait of one second runs out, the call may still run
    // later and must find the flag alive.
    auto focused = std::make_shared<std::atomic<bool>>(false);
    PostToUiThreadAndWait(
        [focused, title] {
            dlgMessage* box = FindBox(title);
            wxWindow* focus = wxWindow::FindFocus();
            *focused = box && focus && wxGetTopLevelParent(focus) == box;
        },
        1000);
    return *focused;
}

// Sends an xdotool key sequence to the box titled title once it is on screen and holds the focus
// (keys sent before GTK gave the box its focus are lost). A box the keys did not close is ended
// with -1 after a while, so that a lost key fails the test instead of hanging it.
class KeysAtBox
{
public:
    KeysAtBox(const std::string& title, const std::string& keys)
        : m_thread([this, title, keys] {
              // Polls until the box has the focus, at most 1000 times, and stops early once the
              // question is answered.
              for (int i = 0; i < 1000 && !*m_answered && !BoxHasFocus(title); ++i)
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              // The ^ and $ make xdotool match the whole title, so "Keyed question 1" would not
              // also find "Keyed question 10".
              XDoTool("search --sync --onlyvisible --name '^" + title + "$' windowfocus --sync %@ key --delay 50 " + keys +
                      " >/dev/null 2>&1");
              // Gives the keys about ten seconds (1000 times 10 ms) to close the box before it is
              // ended by force.
              for (int i = 0; i < 1000 && !*m_answered; ++i)
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              // Takes copies of the flag and the title, because the call may run after this object
              // is gone. A set flag then makes it do nothing.
              PostToUiThread([answered = m_answered, title] {
                  if (*answered)
                      return;
                  if (dlgMessage* box = FindBox(title))
                      box->EndModal(-1);
              });
          })
    {
    }
    ~KeysAtBox()
    {
        *m_answered = true;
        m_thread.join();
    }

private:
    // Must stay declared before m_thread: members are initialised in this order, and the thread
    // reads the flag as soon as it starts.
    std::shared_ptr<std::atomic<bool>> m_answered = std::make_shared<std::atomic<bool>>(false);
    std::thread m_thread;
};

TEST_F(MessageBoxTest, FiveButtonQuestionAnsweredByRealKeys)
{
    // One case for each way in: an access key, the default button by Return, Escape for Cancel,
    // and Alt+N for the plain No.
    struct Case {
        const char* keys;
        int answer;
    } cases[] = {{"alt+l", 1314}, {"Return", 1578}, {"Escape", Msg::IdCancel}, {"alt+n", Msg::IdNo}};
    int round = 0;
    for (const Case& c : cases) {
        // A title of its own for each round keeps late keys from reaching the next box.
        const std::string title = "Keyed question " + std::to_string(++round);
        int answer = 0;
        {
            // The inner block joins the key thread before the answer is checked and the next round
            // begins.
            KeysAtBox keys(title, c.keys);
            CMessageOptions options;
            options.title = title;
            answer = m_host.AskWithButtons("Replace the existing items?", kFiveAnswers, options);
        }
        EXPECT_EQ(answer, c.answer) << c.keys;
    }
}

TEST_F(MessageBoxTest, WorkersMessageIsShownAndAnsweredWhileTheWorkerWaits)
{
    std::atomic<bool> workerWaiting{false};
    bool shownOnUiThread = false;
    std::string shownText;
    dlgMessage::SetShowHook([&](dlgMessage& box) {
        shownOnUiThread = wxIsMainThread();
        shownText = box.m_message;
        EXPECT_TRUE(workerWaiting.load());
        box.PressButton(Msg::IdNo);
    });
    // -1 stands for "not answered yet" and is what the event loop below waits on.
    std::atomic<int> answer{-1};
    FuncWorker worker([&] {
        workerWaiting = true;
        answer = SafeMessageBox("Stop the transfer?", Msg::YesNo | Msg::IconQuestion);
        workerWaiting = false;
    });
    worker.Start();
    // The box is shown by this thread, so events must run here while the worker waits. Joining
    // first would leave both waiting for each other.
    ASSERT_TRUE(RunEventsUntil([&] { return answer != -1; }, 10000));
    worker.Join();
    EXPECT_EQ(answer, Msg::IdNo);
    EXPECT_TRUE(shownOnUiThread);
    EXPECT_EQ(shownText, "Stop the transfer?");
}

TEST_F(MessageBoxTest, PostingWorkersMessageBecomesANotice)
{
    // Empties the list of messages left by earlier tests, so that the exact comparison below
    // holds.
    TakeSpecialMessages();
    std::atomic<int> answer{-1};
    FuncWorker worker([&] { answer = SafeMessageBox("Mail could not be sent.", Msg::IconStop); });
    // With this set the worker does not wait for an answer: SafeMessageBox returns 0 and Join can
    // be called without running events.
    worker.m_postMessages = true;
    worker.Start();
    worker.Join();
    EXPECT_EQ(answer, 0);
    // Queued for the housekeeping tick, which starts it a second after the last one.
    ASSERT_TRUE(RunEventsUntil([] { return PopupWarningQueue().GetCount() == 1; }));
    // Runs the housekeeping tick by hand instead of waiting for the timer.
    TickPopupWarnings();
    CPopupWarning* notice = nullptr;
    ASSERT_TRUE(RunEventsUntil([&] {
        for (wxWindow* top : wxTopLevelWindows)
            if (auto* found = dynamic_cast<CPopupWarning*>(top))
                notice = found;
        return notice != nullptr && notice->IsShown();
    }));
    // IconStop turns into the Error kind for the popup, and into kIconHand in the list of special
    // messages.
    EXPECT_EQ(notice->GetKind(), NoticeKind::Error);
    EXPECT_EQ(notice->GetText(), "Mail could not be sent.");
    EXPECT_EQ(GetSpecialMessages(), (CWarningInfoList{{"Mail could not be sent.", kIconHand}}));
    notice->Destroy();
    TakeSpecialMessages();
    // Destroy on a top-level window is deferred, so events have to run for the notice to go before
    // the next test.
    RunEventsFor(50);
}

// Popup notices leave the focus where it is, and hiding takes every one of them away.
TEST_F(MessageBoxTest, NoticesKeepTheFocusAndAreHiddenTogether)
{
    TakeSpecialMessages();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "notices");
    auto* text = new wxTextCtrl(frame, wxID_ANY);
    frame->Show();
    // The text control takes the focus before any notice appears; it is the window that must still
    // have it afterwards.
    text->SetFocus();
    RunEventsFor(200);
    ShowPopupWarning("first");
    ShowPopupInfo("second");
    ASSERT_TRUE(RunEventsUntil([] { return PopupWarningQueue().GetCount() == 2; }));
    // Counts visible notices. Those already marked for deletion are left out, since they can stay
    // in the window list for a while.
    const auto notices = [] {
        int count = 0;
        for (wxWindow* top : wxTopLevelWindows)
            if (auto* notice = dynamic_cast<CPopupWarning*>(top); notice && notice->IsShown() && !notice->IsBeingDeleted())
                ++count;
        return count;
    };
    // One tick for each of the two queued notices.
    TickPopupWarnings();
    TickPopupWarnings();
    ASSERT_TRUE(RunEventsUntil([&] { return notices() == 2; }));
    // Leaves time for a late change of focus to show up before the check.
    RunEventsFor(200);
    EXPECT_EQ(wxWindow::FindFocus(), text);
    HidePopupNotices();
    EXPECT_TRUE(RunEventsUntil([&] { return notices() == 0; }));
    frame->Destroy();
    TakeSpecialMessages();
    RunEventsFor(50);
}

// A box with a check box between the message and the buttons.
class CheckedBox : public dlgMessage
{
public:
    // The check box is a child of the dialog, which deletes it.
    CheckedBox() : dlgMessage(true) { m_check = new wxCheckBox(this, wxID_ANY, "Send to &Recycle Bin"); }

    bool saved = false;
    bool checkedAtSave = false;
    wxCheckBox* m_check;

protected:
    // Ticks the box at the start; the test later expects to find that tick when the choice is
    // saved.
    void InitExtraControls() override { m_check->SetValue(true); }
    void SaveExtraControls() override
    {
        saved = true;
        checkedAtSave = m_check->GetValue();
    }
    // Reports the room the check box needs, which the box then hands back as a rectangle in
    // PlaceExtraControls.
    bool GetExtraSize(int& width, int& height) override
    {
        const wxSize best = m_check->GetBestSize();
        width = best.x;
        height = best.y;
        return false;
    }
    void PlaceExtraControls(int x, int y, int width, int height) override { m_check->SetSize(x, y, width, height); }
};

TEST_F(MessageBoxTest, ExtraControlsSitBetweenMessageAndButtonsAndHelpKeepsTheBoxOpen)
{
    CheckedBox box;
    box.m_message = "Delete \"Letters\"?";
    box.AddButton("&Yes", Msg::IdYes, true);
    box.AddButton("&No", Msg::IdCancel);
    int helpCalls = 0;
    box.AddButton("&Help", Msg::IdHelp, false, [&](dlgMessage&, int id, int topic) {
        EXPECT_EQ(id, Msg::IdHelp);
        EXPECT_EQ(topic, 31);
        ++helpCalls;
        // Returning false keeps the box open after Help. The 31 passed to AddButton comes back as
        // topic.
        return false;
    }, 31);
    box.AddButton("Four", 40);
    box.AddButton("Five", 50);
    // A box holds five buttons at most: this sixth one is dropped, and the count below stays 5.
    box.AddButton("Six", 60); // ignored
    bool stillOpenAfterHelp = false;
    bool savedBeforeYes = true;
    int checkTop = 0, messageBottom = 0, buttonTop = 0;
    dlgMessage::SetShowHook([&](dlgMessage& shown) {
        checkTop = box.m_check->GetPosition().y;
        messageBottom = shown.FindWindow(dlgMessage::IDC_MESSAGE)->GetRect().GetBottom();
        buttonTop = shown.GetButton(0)->GetPosition().y;
        shown.PressButton(Msg::IdHelp);
        // Help was pressed just before, so the box must still be modal and nothing may have been
        // saved. Yes then saves and closes it.
        stillOpenAfterHelp = shown.IsModal();
        savedBeforeYes = box.saved;
        shown.PressButton(Msg::IdYes);
    });
    EXPECT_EQ(box.GetButtonCount(), 5);
    EXPECT_EQ(box.DoModal(), Msg::IdYes);
    EXPECT_EQ(helpCalls, 1);
    EXPECT_TRUE(stillOpenAfterHelp);
    EXPECT_FALSE(savedBeforeYes);
    EXPECT_TRUE(box.saved);
    EXPECT_TRUE(box.checkedAtSave);
    EXPECT_GT(checkTop, messageBottom);
    EXPECT_GT(buttonTop, checkTop);
}

TEST_F(MessageBoxTest, StyleBoxAnswersAndEscapeGivesTheSafeAnswer)
{
    // Escape gives the answer that refuses, where there is one: No for Yes/No, Cancel for
    // Yes/No/Cancel, and OK when OK is the sole button. The last row moves the default to the
    // second button, but pressing Yes still answers Yes.
    struct Case {
        unsigned style;
        bool pressEscape;
        int press;
        int answer;
    } cases[] = {
        {Msg::Ok, true, 0, Msg::IdOk},
        {Msg::YesNo, true, 0, Msg::IdNo},
        {Msg::YesNoCancel, true, 0, Msg::IdCancel},
        {Msg::YesNo | Msg::DefButton2, false, Msg::IdYes, Msg::IdYes},
    };
    for (const Case& c : cases) {
        dlgMessage::SetShowHook([&](dlgMessage& box) {
            if (c.pressEscape) {
                // A char hook event handed straight to the box takes the place of a real key
                // press, so no focus is needed.
                wxKeyEvent escape(wxEVT_CHAR_HOOK);
                escape.m_keyCode = WXK_ESCAPE;
                box.GetEventHandler()->ProcessEvent(escape);
            } else {
                EXPECT_EQ(box.GetDefaultButton(), 1);
                box.PressButton(c.press);
            }
        });
        EXPECT_EQ(m_host.ShowMessage("Question", c.style), c.answer) << c.style;
    }
}

// A keyed question shows the "don't ask again" box: under the message for buttons of its own,
// the generic dialog for a style's buttons; the host reports whether it was ticked.
TEST_F(MessageBoxTest, KeyedQuestionShowsTheDontAskBoxAndReportsIt)
{
    // Runs once unticked and once ticked. The answer stays 1314 both times, so the tick is
    // reported apart from the button.
    for (bool tick : {false, true}) {
        CQuestion question;
        question.text = "Replace the existing items?";
        question.buttons = kFiveAnswers;
        question.Key("replace");
        int checkTop = 0, messageBottom = 0;
        dlgMessage::SetShowHook([&](dlgMessage& box) {
            // The box with its own buttons uses the same check box id as the generic dialog.
            auto* check = dynamic_cast<wxCheckBox*>(box.FindWindow(CGenericDialog::IDC_DONT_SHOW));
            ASSERT_NE(check, nullptr);
            EXPECT_EQ(check->GetLabel(), "&Don't show me again.");
            checkTop = check->GetPosition().y;
            messageBottom = box.FindWindow(dlgMessage::IDC_MESSAGE)->GetRect().GetBottom();
            check->SetValue(tick);
            box.PressButton(1314);
        });
        const CAnswer answer = m_host.Ask(question);
        EXPECT_EQ(answer.id, 1314);
        EXPECT_EQ(answer.dontAskAgain, tick);
        EXPECT_GT(checkTop, messageBottom);
    }
    // Without a key there is no check box.
    bool hasCheck = true;
    dlgMessage::SetShowHook([&](dlgMessage& box) {
        hasCheck = box.FindWindow(CGenericDialog::IDC_DONT_SHOW) != nullptr;
        box.PressButton(Msg::IdYes);
    });
    EXPECT_EQ(m_host.AskWithButtons("Replace?", kFiveAnswers, CMessageOptions{}), Msg::IdYes);
    EXPECT_FALSE(hasCheck);

    // This question is shown by CGenericDialog, which has a hook of its own. TearDown clears the
    // dlgMessage hook alone, so this one is cleared right after the call.
    CGenericDialog::SetShowHook([](CGenericDialog& dialog) {
        EXPECT_TRUE(dialog.GetDontShowBox()->IsShown());
        dialog.ClickDontShow(true);
        dialog.PressButton(CGenericDialog::IDC_NO);
    });
    const CAnswer styled = m_host.Ask(CQuestion::FromStyle("Save now?", Msg::YesNo | Msg::IconQuestion).Key("save"));
    CGenericDialog::SetShowHook(nullptr);
    EXPECT_EQ(styled.id, Msg::IdNo);
    EXPECT_TRUE(styled.dontAskAgain);
}

} // namespace
