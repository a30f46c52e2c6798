/*
 * Exercises a dialog that sends topics into HotSpot topics, from its list and button states to
 * where the items end up. The fixture builds a small tree with two HotSpots and a source topic
 * holding one item, and makes it the root for the element hosts. Input comes from a second thread
 * that drives xdotool, while the test's thread sits in the modal loop. That second thread asks the
 * interface thread for positions and button states, because the windows belong there. Each test
 * joins it before looking at the tree or at what it recorded.
 */
#include "dialogs/ui/SendToHotSpotDlg.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/listctrl.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "elements/ElementsHost.h"
#include "elements/ElemTypes.h"
#include "foundation/Threads.h"
#include "support/ElementHosts.h"
#include "support/TestMessageHost.h"
#include "support/WxTestLoop.h"
#include "topics/CollData.h"

namespace {

using Dlg = CSendToHotSpotDlg;

class CRootHost : public IElementHost
{
public:
    CTestRootFile root;
};

class SendToHotSpotDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Static because the thread context keeps being used through this pointer after SetUp
        // returns; a local object would be gone by the time the test body runs.
        static CGlobalData uiContext;
        SetThreadContext(&uiContext);
        InstallElementHosts(&host);
        root = new CCollectionData;
        root->SetCaption("Overview");
        host.root = root;
        older = Topic(root, "Inbox", Attr::HotSpot, 100);
        newer = Topic(root, "Later", Attr::HotSpot, 200);
        source = Topic(root, "Source", 0, 50);
        item = Topic(source, "Plan", 0, 60);
    }
    void TearDown() override
    {
        // Cleared before the tree goes, so the global can't be left pointing at a deleted topic.
        CElementData::CurrentElement = nullptr;
        delete root;
        RestoreElementHosts();
    }
    // The attributes are added to those a new topic already has, not put in their place. The
    // creation time matters to the tests: the list is sorted by it, so 200 stands above 100.
    // EXPECT is used because ASSERT can't appear in a function that returns a value.
    static CCollectionData* Topic(CCollectionData* parent, const std::string& caption, uint32_t attributes,
                                  DWORD created)
    {
        auto* topic = new CCollectionData;
        topic->SetCaption(caption);
        topic->SetAttributesRaw(topic->GetAttributes() | attributes);
        topic->SetCreatedTimeRaw(CTime(created));
        EXPECT_EQ(parent->AppendChild(topic), INSERT_OK);
        return topic;
    }
    static std::vector<std::string> Captions(CCollectionData* topic)
    {
        std::vector<std::string> out;
        for (int i = 0; i < topic->GetChildCount(1); ++i)
            out.push_back(topic->GetChild(i, 1)->GetCaption());
        return out;
    }

    CRootHost host;
    CTestMessageHost messages;
    CCollectionData* root = nullptr;
    CCollectionData *older = nullptr, *newer = nullptr, *source = nullptr, *item = nullptr;
};

// One click of the input: on a row of the list or on a control, with a modifier key held.
struct CClick {
    // A value of 0 or more picks a list row and control is then ignored; a negative one picks the
    // control.
    long row = -1; // else the control
    int control = 0;
    std::string modifier;
};
CClick Row(long row, const std::string& modifier = "") { return {row, 0, modifier}; }
CClick Control(int id) { return {-1, id, ""}; }

// Where xdotool's "mousemove --window" reaches the click in the shown dialog.
std::string PlaceOf(const CClick& click)
{
    for (wxWindow* top : wxTopLevelWindows) {
        auto* dialog = dynamic_cast<Dlg*>(top);
        if (!dialog || !dialog->IsShown())
            continue;
        // The click lands in the middle: a control at x 10 with width 80 is hit at 10 + 80 / 2 =
        // 50. GetRect is relative to the parent window, which suits xdotool's window-relative
        // move.
        if (click.row < 0) {
            const wxRect r = dialog->FindWindow(click.control)->GetRect();
            return std::to_string(r.x + r.width / 2) + " " + std::to_string(r.y + r.height / 2);
        }
        // A row's rectangle is relative to the list, so the list's own position is added. The
        // point lies 30 pixels in from the row's left edge and halfway down it.
        wxRect r;
        dialog->GetList()->GetItemRect(click.row, r);
        const wxPoint list = dialog->GetList()->GetPosition();
        return std::to_string(list.x + r.x + 30) + " " + std::to_string(list.y + r.y + r.height / 2);
    }
    // An empty string means no shown dialog was found; Clicks stops there instead of clicking at
    // nothing.
    return {};
}

// Asks the user-interface thread and waits a while for the answer; fallback when none came (the
// dialog has ended and the test's thread waits for this one).
template <class T>
T AskUi(std::function<T()> ask, T fallback)
{
    // The promise is shared with the queued call, which may still run after the wait has timed out
    // and this function has returned. For the same reason ask is captured by copy.
    auto answer = std::make_shared<std::promise<T>>();
    std::future<T> future = answer->get_future();
    wxTheApp->CallAfter([answer, ask] { answer->set_value(ask()); });
    // Without the time limit the two threads could wait for each other for good, one here and the
    // other in join.
    return future.wait_for(std::chrono::seconds(3)) == std::future_status::ready ? future.get() : fallback;
}

// Clicks with real pointer input into the dialog once it shows, on a thread; sendStates, when
// given, gets the Send button's state after each click (1 enabled).
std::thread Clicks(std::vector<CClick> clicks, std::vector<int>* sendStates = nullptr)
{
    // The click list is moved into the thread, but sendStates stays the caller's vector: it must
    // outlive the thread and may be read only after join.
    return std::thread([clicks = std::move(clicks), sendStates] {
        std::system("timeout 10 xdotool search --sync --onlyvisible --name '^Select Hot-Spot items ...$' "
                    ">/dev/null 2>&1; sleep 1");
        // The optional picture is taken after the click at index size / 2; with six clicks that is
        // index 3, the fourth.
        for (const CClick& click : clicks) {
            const std::string place = AskUi<std::string>([click] { return PlaceOf(click); }, {});
            if (place.empty())
                return;
            // For place "50 20" and modifier "ctrl" the command becomes "keydown ctrl mousemove
            // --window $W 50 20 click 1 keyup ctrl". Press and release share one command, so the
            // key isn't still held at the next click. The shell fills in $W.
            std::string move = "mousemove --window $W " + place + " click 1";
            if (!click.modifier.empty())
                move = "keydown " + click.modifier + " " + move + " keyup " + click.modifier;
            std::system(("{ W=$(timeout 10 xdotool search --onlyvisible --name '^Select Hot-Spot items ...$' | head -1); "
                         "timeout 10 xdotool " + move + "; sleep 0.5; } >/dev/null 2>&1")
                            .c_str());
            // KV_SHOT names a file for a picture of the screen after the clicks so far.
            if (const char* shot = std::getenv("KV_SHOT"); shot && &click == &clicks[clicks.size() / 2])
                std::system(("xwd -root -silent > " + std::string(shot)).c_str());
            // A click that closes the dialog records -1, either because no shown dialog is found
            // or because no answer comes in time.
            if (sendStates)
                sendStates->push_back(AskUi<int>([] {
                    for (wxWindow* top : wxTopLevelWindows)
                        if (auto* dialog = dynamic_cast<Dlg*>(top); dialog && dialog->IsShown())
                            return dialog->FindWindow(Dlg::IDC_SEND)->IsEnabled() ? 1 : 0;
                    return -1;
                }, -1));
        }
    });
}

TEST_F(SendToHotSpotDlgTest, ListsTheHotSpotsNewestFirstAndSendFollowsTheSelection)
{
    Dlg dialog(nullptr, {item});
    EXPECT_EQ(dialog.GetTitle(), "Select Hot-Spot items ...");
    wxListCtrl* list = dialog.GetList();
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetItemText(0), "Later");
    EXPECT_EQ(list->GetItemText(1), "Inbox");
    EXPECT_EQ(dialog.GetTopics(), (std::vector<CCollectionData*>{newer, older}));
    EXPECT_TRUE(static_cast<wxCheckBox*>(dialog.FindWindow(Dlg::IDC_LEAVE_COPY))->GetValue());

    std::vector<int> states;
    // The first click meets a disabled Send button and does nothing. Ctrl toggles single rows:
    // after row 0 is chosen, row 1 joins it, row 0 leaves, then row 1 leaves, so Send is enabled
    // for three states and dead again before Cancel.
    std::thread input = Clicks({Control(Dlg::IDC_SEND), Row(0), Row(1, "ctrl"), Row(0, "ctrl"), Row(1, "ctrl"),
                                Control(Dlg::IDC_CANCEL)},
                               &states);
    EXPECT_EQ(dialog.ShowModal(), Dlg::IDC_CANCEL);
    input.join();
    EXPECT_EQ(states, (std::vector<int>{0, 1, 1, 1, 0, -1})) << "Send before a row, after one, two, one, none; closed";
    EXPECT_TRUE(newer->IsEmpty());
    EXPECT_TRUE(older->IsEmpty());
    EXPECT_EQ(Captions(source), std::vector<std::string>{"Plan"});
}

// Both rows chosen and the box cleared: a copy in each HotSpot, and the item leaves its place.
TEST_F(SendToHotSpotDlgTest, SendWithTheBoxClearedMovesTheItemIntoEveryChosenHotSpot)
{
    // Shift extends the selection from row 0 to row 1. The copy box starts ticked, so one click
    // clears it.
    std::thread input =
        Clicks({Row(0), Row(1, "shift"), Control(Dlg::IDC_LEAVE_COPY), Control(Dlg::IDC_SEND)});
    EXPECT_TRUE(RunSendToHotSpotDialog(nullptr, {item}));
    input.join();
    EXPECT_EQ(Captions(newer), std::vector<std::string>{"Plan"});
    EXPECT_EQ(Captions(older), std::vector<std::string>{"Plan"});
    EXPECT_TRUE(source->IsEmpty());
    EXPECT_TRUE(messages.notices.empty());
}

// Sending a topic into a HotSpot inside it is refused with the warning; nothing leaves.
TEST_F(SendToHotSpotDlgTest, ATopicSentIntoItsOwnHotSpotIsRefusedAndStays)
{
    // Created at 300, later than the 200 and 100 of the other two, Inner comes first in the list;
    // that is why Row(0) below picks it.
    CCollectionData* inner = Topic(item, "Inner", Attr::HotSpot, 300);
    std::thread input = Clicks({Row(0), Control(Dlg::IDC_LEAVE_COPY), Control(Dlg::IDC_SEND)});
    // The result is true although nothing was moved, so callers can't take it as proof that the
    // items arrived.
    EXPECT_TRUE(RunSendToHotSpotDialog(nullptr, {item}));
    input.join();
    RunEventsFor(100);
    EXPECT_EQ(Captions(source), std::vector<std::string>{"Plan"});
    EXPECT_TRUE(inner->IsEmpty());
    ASSERT_EQ(messages.notices.size(), 1u);
    EXPECT_EQ(messages.notices[0].second, "Korvane can't send an item into one of the descendant items.");
}

} // namespace
