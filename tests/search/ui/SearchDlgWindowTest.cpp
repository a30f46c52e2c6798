// The Search dialog and the filter conditions dialog driven by real X input: the live walk over
// many notes never keeps a key waiting, a bad expression flashes and OK refuses it, the options
// tree follows clicks, and editing a condition leaves the Search dialog's settings alone.
#include "search/SearchFixture.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/stattext.h>

#include <atomic>
#include <cstdlib>
#include <chrono>
#include <functional>
#include <thread>

#include "platform/ui/WxText.h"
#include "search/Filter.h"
#include "search/SearchHistory.h"
#include "search/SearchSettings.h"
#include "search/ui/FilterConditionDlg.h"
#include "search/ui/SearchDlg.h"
#include "search/ui/SearchKeyPollWx.h"
#include "search/ui/SearchOptionsTree.h"
#include "support/DialogSteps.h"
#include "support/TestMessageHost.h"
#include "support/WxTestLoop.h"

namespace {

// Counts on the steady clock, so changes of the wall clock do not disturb deadlines. Only
// differences between two results have a meaning.
long NowMs()
{
    return long(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

class SearchDlgWindowTest : public SearchTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first. The dialog settings, search settings and history are
        // shared by the tests, so each test starts from default values and an empty history,
        // whatever the one before it left.
        SearchTest::SetUp();
        InstallSearchKeyPoll(true);
        GetSearchDlgSettings() = CSearchDlgSettings();
        SearchSettings() = CSearchSettings();
        GetSearchHistory().Clear();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the key poll and the history go before the base fixture is
        // taken down.
        InstallSearchKeyPoll(false);
        GetSearchHistory().Clear();
        SearchTest::TearDown();
    }

    // Runs the dialog modally; once it is on screen, input runs on a thread of its own and then
    // check is asked on the user-interface thread every 50 ms until it answers true, which ends
    // the dialog by its Cancel button (after 60 s at the latest).
    static int RunWithInput(CSearchDlg& dialog, std::function<void()> input, std::function<bool()> check)
    {
        std::thread worker;
        // Set on the input thread and read by the timer on the user-interface thread, hence
        // atomic. Values that input wrote before it are visible to check.
        std::atomic<bool> inputDone{false};
        wxTimer poll;
        const long deadline = NowMs() + 60000;
        dialog.CallAfter([&] {
            // Input needs a thread of its own because DoModal keeps the calling thread busy; the
            // keys it sends are handled there while it waits.
            worker = std::thread([&] {
                WaitForModalInput();
                input();
                inputDone = true;
            });
            poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
                if (!inputDone || !dialog.IsModal()) return;
                // check is called before the clock is looked at, so even the tick that passes the
                // deadline gives it a last chance to record values. A timeout is not reported
                // here: the caller's expectations have to notice it.
                if (check() || NowMs() > deadline) {
                    poll.Stop();
                    wxCommandEvent click(wxEVT_BUTTON, CSearchDlg::IDC_CANCEL);
                    click.SetEventObject(dialog.FindWindow(CSearchDlg::IDC_CANCEL));
                    dialog.GetEventHandler()->ProcessEvent(click);
                }
            });
            poll.Start(50);
        });
        // The result is Cancel's when the timer closes the dialog. When the input itself closes
        // it, for example with Return, it is the result of that key.
        const int result = dialog.DoModal();
        // The dialog may have closed without the timer's handler stopping the timer, and the
        // handler refers to locals of this function.
        poll.Stop();
        // After the join the caller can read whatever input wrote without a lock, and no thread
        // still refers to the caller's locals.
        if (worker.joinable()) worker.join();
        return result;
    }
};

} // namespace

TEST_F(SearchDlgWindowTest, TypingOverManyNotesNeverKeepsAKeyWaitingAndTheCountIsRight)
{
    // 25,000 notes go under each of four topics. In each topic the numbers 7, 107, 207 and so on
    // hold the word, which gives 250 hits a topic and 1,000 in all.
    constexpr int kNotes = 100000, kTopics = 4;
    for (int t = 0; t < kTopics; ++t) {
        CCollectionData* topic = Topic(root, "Many " + std::to_string(t));
        for (int i = 0; i < kNotes / kTopics; ++i)
            Note(topic, "n" + std::to_string(i), i % 100 == 7 ? "a zebra crossing" : "a plain line of text");
    }
    GetSearchDlgSettings().collapsed = 0;

    CSearchDlg dialog(nullptr);
    std::vector<std::pair<long, long>> arrivals; // (server time, arrival) of each key press
    int hits = -1;
    std::string matches;
    dialog.CallAfter([&] {
        // The handler only listens. Without Skip the key would stop here and the edit would never
        // receive the letter.
        dialog.FindWindow(CSearchDlg::IDC_KEY)->Bind(wxEVT_KEY_DOWN, [&](wxKeyEvent& event) {
            arrivals.push_back({long(event.GetTimestamp()), NowMs()});
            event.Skip();
        });
    });
    RunWithInput(
        dialog, [] { XDoTool("type --delay 70 zebra"); },
        [&] {
            // The count is read only when no walk is running. The key text is compared last,
            // because a walk can also finish for a part of the word, such as "zeb", before the
            // next key arrives.
            if (dialog.GetSearch().IsRunning()) return false;
            hits = dialog.GetSearch().GetHits();
            matches = WxToCodePage(static_cast<wxStaticText*>(dialog.FindWindow(CSearchDlg::IDC_MATCHES))->GetLabel());
            return dialog.GetKeyText() == "zebra";
        });

    ASSERT_EQ(arrivals.size(), 5u) << "every key reached the key edit";
    long worst = 0;
    // The two clocks have different origins, so both times are taken relative to the first key. If
    // a key was sent 70 ms after the first and arrived 95 ms after it, it waited 25 ms longer than
    // the first. The worst such delay is kept, and it starts at zero.
    for (const auto& [sent, arrived] : arrivals)
        worst = std::max(worst, (arrived - arrivals[0].second) - (sent - arrivals[0].first));
    // The walk gives way every slice; a key held behind it waits for the whole walk of the tree.
    EXPECT_LE(worst, 100) << "a key waited behind the walk";
    EXPECT_EQ(hits, kNotes / 100);
    // The label reads "1000 of 100005": hits first, then the items in scope.
    EXPECT_EQ(matches, std::to_string(kNotes / 100) + " of " + std::to_string(dialog.GetItemTotal()));
    // 100,000 notes, four topics and the root make 100,005.
    EXPECT_EQ(dialog.GetItemTotal(), kNotes + kTopics + 1) << "the root, the topics and the notes";
}

TEST_F(SearchDlgWindowTest, ABadBooleanExpressionFlashesAndOkRefusesIt)
{
    Note(root, "Pie", "apple pie");
    // Selects the search type under which the key is read as a boolean expression, so the open
    // bracket makes it invalid.
    GetSearchDlgSettings().searchType = 2;
    CTestMessageHost messages;
    std::vector<std::pair<std::string, unsigned>> shown;
    // Records the message and answers OK at once. A real message box would wait for a click that
    // nobody makes. It is set before the dialog is built, so no message can come too early.
    messages.showMessage = [&](const std::string& text, unsigned style) {
        shown.push_back({text, style});
        return Msg::IdOk;
    };
    CSearchDlg dialog(nullptr);
    bool stayed = false;
    std::size_t flashes = 0;
    RunWithInput(
        dialog, [] { XDoTool("type --delay 70 'pie AND ('"); XDoTool("key Return"); },
        [&] {
            // Return may still be on its way when the input thread finishes, so the check waits
            // for the message itself.
            if (shown.empty()) return false;
            // Taken before this check answers true, since the answer makes the timer cancel the
            // dialog.
            stayed = dialog.IsModal();
            flashes = dialog.GetFlashTrace().size();
            return true;
        });
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, "Search key is not valid");
    // Only the icon bits are compared; the buttons and other bits of the style are left open.
    EXPECT_EQ(shown[0].second & Msg::IconMask, Msg::IconStop);
    EXPECT_TRUE(stayed) << "the dialog stays open after the message";
    EXPECT_EQ(flashes, 5u) << "the key's range was flashed and the selection put back";
    EXPECT_TRUE(GetSearchHistory().Find("pie AND (", false) == 0) << "Cancel keeps the key in the history";
}

TEST_F(SearchDlgWindowTest, TheOptionsTreeFollowsClicksDoubleClicksAndSpace)
{
    GetSearchDlgSettings().collapsed = 0;
    CSearchDlg dialog(nullptr);
    // Runs on the input thread, while the tree may only be asked on the user-interface thread. The
    // centre is converted to screen coordinates because the mouse is moved over the whole screen.
    // The row must be visible, otherwise it has no rectangle to click.
    auto rowCentre = [&](int row) {
        return AskUiThread<wxPoint>([&dialog, row] {
                   CSearchOptionsTree* tree = dialog.GetTree();
                   wxRect rect;
                   tree->GetBoundingRect(tree->GetRowItem(row), rect, true);
                   return tree->ClientToScreen(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2));
               }).value_or(wxPoint());
    };
    // Reads the settings word, not the tree, so the test proves that a click reaches the settings.
    auto word = [&] { return AskUiThread<uint32_t>([] { return GetSearchDlgSettings().kindWord1; }).value_or(1); };
    auto at = [](wxPoint p) { return "mousemove " + std::to_string(p.x) + " " + std::to_string(p.y); };
    uint32_t afterClick = 1, afterDouble = 1, afterSpace = 1;
    RunWithInput(
        dialog,
        [&] {
            XDoTool(at(rowCentre(1)) + " click 1");
            WaitForUiQuiet();
            // The wait comes before each reading: the command returns when the click has been
            // sent, not when the dialog has handled it.
            afterClick = word();
            // Builds on the click before: bit 0x20 (Note) is off at this point. Afterwards 0x20 is
            // on again and 0x40 (Form) is off, which tells a reset of the heading from two plain
            // toggles, as those would leave Note off.
            XDoTool(at(rowCentre(2)) + " click --repeat 2 --delay 40 1");
            WaitForUiQuiet();
            afterDouble = word();
            // Acts on the row with the caret, which the double click left on Form, so it has to
            // follow that step.
            XDoTool("key space");
            WaitForUiQuiet();
            afterSpace = word();
        },
        [] { return true; });
    EXPECT_EQ(afterClick, kDefaultKindWord1 & ~0x20u) << "a click unchecks Note";
    EXPECT_EQ(afterDouble, kDefaultKindWord1 & ~0x40u)
        << "a double click on the checked Form resets its heading (Note back on) and leaves Form off";
    EXPECT_EQ(afterSpace, kDefaultKindWord1) << "Space toggles the caret row (Form) on";
}

TEST_F(SearchDlgWindowTest, RestoringAHistoryEntryLeavesAllTopicsAsItIs)
{
    auto entry = std::make_unique<CSearchParams>();
    entry->mainKey = entry->searchKey = "old key";
    // The entry says 0 and the settings below say 1. Only with different values can the test see
    // that restoring leaves the setting alone.
    entry->allTopics = 0;
    entry->caseSensitive = 1;
    entry->searchType = 1;
    // The history takes over the entry, and the local pointer is empty from here on. It is added
    // before the dialog is built, so it is there for the key list to offer.
    GetSearchHistory().Add(std::move(entry), false);
    GetSearchDlgSettings().allTopics = 1;
    CSearchDlg dialog(nullptr);
    bool restored = false;
    RunWithInput(
        dialog,
        [&] {
            // Windows may only be touched on the user-interface thread, so the input thread queues
            // the work. The input is then over before the work has run, which is why the check
            // waits for the flag. The flag is written and read on the same thread and needs no
            // atomic.
            dialog.CallAfter([&] {
                auto* key = static_cast<CSearchEdit*>(dialog.FindWindow(CSearchDlg::IDC_KEY));
                // Selecting from code sends no event in wxWidgets, so the event that a user's
                // choice would cause is built and sent by hand.
                key->SetSelection(0);
                wxCommandEvent chosen(wxEVT_COMBOBOX, CSearchDlg::IDC_KEY);
                chosen.SetEventObject(key);
                chosen.SetInt(0);
                key->GetEventHandler()->ProcessEvent(chosen);
                restored = true;
            });
        },
        [&] { return restored; });
    EXPECT_EQ(GetSearchDlgSettings().allTopics, 1);
    EXPECT_EQ(SearchSettings().caseSensitive, 1);
    EXPECT_EQ(GetSearchDlgSettings().searchType, 1);
    EXPECT_EQ(dialog.GetKeyText(), "old key");
}

TEST_F(SearchDlgWindowTest, EditingAConditionLeavesTheSearchDialogsSettingsAsTheyWere)
{
    Note(root, "Pie", "apple pie");
    CSearchSettings& s = SearchSettings();
    CSearchDlgSettings& d = GetSearchDlgSettings();
    // The values are chosen to differ from the condition below: type 1 against Exact, case off
    // against on, whole words on against off. If the dialog failed to put the settings back, the
    // difference would show.
    d.searchType = 1;
    s.caseSensitive = 0;
    s.wholeWordsOnly = 1;
    s.lookInCaption = 0;
    d.passBarriers = 1;
    d.kindWord1 = 0x20;
    d.kindWord2 = 0x80000100;
    s.color = 4;
    // Real copies, while d and s are references to the live settings and change with the dialog.
    const CSearchDlgSettings dBefore = d;
    const CSearchSettings sBefore = s;

    d.collapsed = 0;
    // Cancel is tried first, then OK, each with a fresh condition. The settings are not set again
    // in between, so the second round also starts from what the first one left.
    for (const bool ok : {false, true}) {
        CFilterCondition condition(0);
        condition.m_strSearch = "apple";
        condition.m_nFlags = 0x6180; // Exact and RegExp: Exact wins
        condition.m_nOptions = CFilterCondition::OPT_CASE | CFilterCondition::OPT_BARRIERS;
        condition.m_nColor = -1;
        // The start values are the opposite of what is expected, so the test fails if the queued
        // reading never runs.
        int typeShown = -1;
        bool caseShown = false, wholeShown = true;
        int result = 0;
        {
            CFilterConditionDlg dialog(condition, nullptr);
            // Reads the settings and boxes right after opening, before the input below checks
            // Whole Words.
            dialog.CallAfter([&] {
                typeShown = d.searchType;
                caseShown = static_cast<wxCheckBox*>(dialog.FindWindow(CSearchDlg::IDC_CASE))->GetValue();
                wholeShown = static_cast<wxCheckBox*>(dialog.FindWindow(CSearchDlg::IDC_WHOLE_WORDS))->GetValue();
            });
            // The check given here never answers true, so the key pressed decides how the dialog
            // ends. The timer's Cancel comes only after the 60 s, and in the OK round the result
            // then gives it away.
            result = RunWithInput(
                dialog,
                [ok] {
                    // Checks Whole Words, which the condition had off. OK must carry this into the
                    // condition and Cancel must drop it.
                    XDoTool("key alt+w");
                    // A look at the dialog while developing.
                    if (const char* path = std::getenv("KV_SHOT_CONDITION"); path && ok)
                        std::system(("xwd -silent -name Search > " + std::string(path)).c_str());
                    XDoTool(ok ? "key Return" : "key Escape");
                },
                [] { return false; });
        }
        EXPECT_EQ(result, ok ? Msg::IdOk : Msg::IdCancel);
        EXPECT_EQ(typeShown, 0) << "the condition's type is shown while the dialog is open";
        EXPECT_TRUE(caseShown);
        EXPECT_FALSE(wholeShown);
        if (ok) {
            EXPECT_EQ(condition.m_nOptions & (CFilterCondition::OPT_CASE | CFilterCondition::OPT_WHOLE_WORDS),
                      CFilterCondition::OPT_CASE | CFilterCondition::OPT_WHOLE_WORDS)
                << "OK wrote the checked Whole Words into the condition";
            EXPECT_EQ(condition.m_strSearch, "apple");
            // The flags went in with two type bits set and come out with Exact alone.
            EXPECT_EQ(condition.m_nFlags & CSearchQuery::SF_TYPE_MASK, CSearchQuery::SF_EXACT);
        } else {
            EXPECT_EQ(condition.m_nOptions, CFilterCondition::OPT_CASE | CFilterCondition::OPT_BARRIERS) << "Cancel leaves it";
        }
        // Compared after the dialog's block has ended, so both its closing and its destruction are
        // behind. The collapsed setting is not compared, as it was changed after the copy was
        // made.
        EXPECT_EQ(d.searchType, dBefore.searchType) << ok;
        EXPECT_EQ(s.caseSensitive, sBefore.caseSensitive) << ok;
        EXPECT_EQ(s.wholeWordsOnly, sBefore.wholeWordsOnly) << ok;
        EXPECT_EQ(s.lookInCaption, sBefore.lookInCaption) << ok;
        EXPECT_EQ(d.passBarriers, dBefore.passBarriers) << ok;
        EXPECT_EQ(d.allTopics, dBefore.allTopics) << ok;
        EXPECT_EQ(d.kindWord1, dBefore.kindWord1) << ok;
        EXPECT_EQ(d.kindWord2, dBefore.kindWord2) << ok;
        EXPECT_EQ(s.color, sBefore.color) << ok;
    }
}

TEST_F(SearchDlgWindowTest, LessMoreAndTheFontAndCaptionRule)
{
    Note(root, "Pie", "apple pie");
    GetSearchDlgSettings().collapsed = 1;
    CSearchDlg dialog(nullptr);
    // One reading of the dialog, filled in a single call on the user-interface thread so that the
    // three values belong to the same moment.
    struct CLook {
        int width = 0;
        std::string label;
        bool treeEnabled = false;
    };
    auto look = [&] {
        return AskUiThread<CLook>([&dialog] {
                   return CLook{dialog.GetClientSize().x,
                                WxToCodePage(dialog.FindWindow(CSearchDlg::IDC_LESS_MORE)->GetLabel()),
                                dialog.GetTree()->IsEnabled()};
               }).value_or(CLook());
    };
    auto caption = [&] {
        return AskUiThread<bool>([&dialog] {
                   return static_cast<wxCheckBox*>(dialog.FindWindow(CSearchDlg::IDC_CAPTION))->GetValue();
               }).value_or(false);
    };
    // The fallback -2 is neither a valid index nor the -1 that wxWidgets gives for no selection,
    // so a call without an answer cannot pass for a reading.
    auto font = [&] {
        return AskUiThread<int>([&dialog] { return static_cast<wxChoice*>(dialog.FindWindow(CSearchDlg::IDC_FONT))->GetSelection(); })
            .value_or(-2);
    };
    // A button or box worked from the keyboard reacts after GTK's short activation delay.
    auto settle = [](const std::function<bool()>& done) {
        // Polls up to 60 times with 50 ms between, about 3 s. It gives up silently; the values
        // read afterwards then fail the expectations.
        for (int i = 0; i < 60 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    };
    CLook collapsed, expanded;
    bool captionAfterFont = true, captionAgain = false;
    int fontAfterCaption = -1;
    RunWithInput(
        dialog,
        [&] {
            collapsed = look();
            XDoTool("key alt+m");
            settle([&] { return look().treeEnabled; });
            expanded = look();
            // This call waits for its answer, so the event has been fully handled before caption()
            // reads the box in the next step. The event is sent by hand because setting the choice
            // from code raises none.
            AskUiThread<bool>([&dialog] {
                auto* choice = static_cast<wxChoice*>(dialog.FindWindow(CSearchDlg::IDC_FONT));
                choice->SetSelection(1);
                wxCommandEvent chosen(wxEVT_CHOICE, CSearchDlg::IDC_FONT);
                chosen.SetEventObject(choice);
                chosen.SetInt(1);
                choice->GetEventHandler()->ProcessEvent(chosen);
                return true;
            });
            captionAfterFont = caption();
            AskUiThread<bool>([&dialog] {
                // Space goes to the window with the focus, and the wait that follows lets the
                // focus arrive before the key is sent.
                dialog.FindWindow(CSearchDlg::IDC_CAPTION)->SetFocus();
                return true;
            });
            WaitForUiQuiet();
            XDoTool("key space");
            settle([&] { return caption(); });
            captionAgain = caption();
            // Read only after the box is seen checked, since checking it is what resets the font.
            fontAfterCaption = font();
        },
        [] { return true; });
    // The label was converted to the code page, so the double arrow is a single byte here.
    EXPECT_EQ(collapsed.label, "&More \xBB");
    EXPECT_FALSE(collapsed.treeEnabled);
    EXPECT_EQ(expanded.label, "&Less \xAB");
    EXPECT_TRUE(expanded.treeEnabled);
    // Collapsed must be less than two thirds of expanded. With 700 expanded, 400 passes (1200 <
    // 1400) and 500 does not (1500).
    EXPECT_LT(collapsed.width * 3, expanded.width * 2) << "collapsed, the options frame is cut off";
    EXPECT_FALSE(captionAfterFont) << "a chosen font unchecks Caption";
    EXPECT_TRUE(captionAgain);
    EXPECT_EQ(fontAfterCaption, 0) << "checking Caption puts the font back to None";
    EXPECT_EQ(GetSearchDlgSettings().collapsed, 0) << "the size is kept for the next opening";
}

TEST_F(SearchDlgWindowTest, EveryOpeningStartsWithTheFiveOptInRowsOff)
{
    GetSearchDlgSettings().collapsed = 0;
    // The second opening shows that the rule holds each time and not just once. All bits are set
    // again before each dialog is built, so every row would be on if the dialog did not clear it.
    for (int opening = 0; opening < 2; ++opening) {
        GetSearchDlgSettings().kindWord1 = 0xFFFFFFFF;
        GetSearchDlgSettings().kindWord2 = 0xFFFFFFFF;
        CSearchDlg dialog(nullptr);
        std::vector<int> on;
        bool closedFilesBox = true;
        RunWithInput(
            dialog, [] {},
            [&] {
                // Collects the rows that are wrongly on, so that a failure can name the first of
                // them.
                for (int row : {SOR_CLOSED_FILE, SOR_ALSO_SHARED, SOR_ALSO_ENCRYPTED, SOR_FILE_MANAGER, SOR_WEB_PAGE})
                    if (dialog.GetTree()->IsRowChecked(row)) on.push_back(row);
                closedFilesBox = static_cast<wxCheckBox*>(dialog.FindWindow(CSearchDlg::IDC_CLOSED_FILES))->GetValue();
                return true;
            });
        EXPECT_TRUE(on.empty()) << "opening " << opening << ": row " << (on.empty() ? -1 : on[0]);
        EXPECT_FALSE(closedFilesBox);
        EXPECT_TRUE(GetSearchDlgSettings().kindWord1 & 0x20) << "the other rows keep their state";
    }
}

TEST_F(SearchDlgWindowTest, TheConditionDialogSearchesOnlyWhenSearchIsPressed)
{
    Note(root, "Pie", "apple pie");
    Note(root, "Soup", "leek soup");
    GetSearchDlgSettings().collapsed = 0;
    CFilterCondition condition(0);
    condition.m_strSearch = "apple";
    CFilterConditionDlg dialog(condition, nullptr);
    auto matches = [&] {
        return AskUiThread<std::string>([&dialog] {
                   return WxToCodePage(static_cast<wxStaticText*>(dialog.FindWindow(CSearchDlg::IDC_MATCHES))->GetLabel());
               }).value_or("");
    };
    std::string opened, afterOption, afterSearch;
    RunWithInput(
        dialog,
        [&] {
            // Root and two notes make three items, and the text counts them all as long as nothing
            // was searched.
            opened = matches();
            XDoTool("key alt+v"); // Case Sensitive
            WaitForUiQuiet();
            // Gives a delayed search time to start and change the text. Reading at once could miss
            // it and pass wrongly.
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            afterOption = matches();
            XDoTool("key alt+e"); // S&earch
            // Waits up to about 3 s for the expected text. The text is read once more afterwards,
            // so a different result still appears in the failure message.
            for (int i = 0; i < 60 && matches() != "1 of 3"; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            afterSearch = matches();
        },
        [] { return true; });
    EXPECT_EQ(opened, "3 of 3") << "the items in scope, nothing searched";
    EXPECT_EQ(afterOption, "3 of 3") << "an option alone searches nothing";
    EXPECT_EQ(afterSearch, "1 of 3");
    // Case Sensitive was switched on in the dialog, yet the condition still has the options it was
    // constructed with.
    EXPECT_EQ(condition.m_nOptions, CFilterCondition::OPT_BASE_FIRST | CFilterCondition::OPT_BARRIERS) << "Cancel kept it";
}
