// The contexts pane on a root data file's contexts, driven by real pointer and key input.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "app/AppSettings.h"
#include "datafiles/FileData.h"
#include "elements/ElementsHost.h"
#include "foundation/CommandIds.h"
#include "foundation/Threads.h"
#include "platform/Guid.h"
#include "platform/UiBridge.h"
#include "platform/ui/WxCommandId.h"
#include "selector/SelectorHost.h"
#include "selector/ui/ContextPane.h"
#include "support/ElementHosts.h"
#include "support/ScratchDataFolder.h"
#include "support/TestMessageHost.h"
#include "support/DialogSteps.h"
#include "support/WxTestLoop.h"
#include "support/ScreenCapture.h" // last: Xlib's macros

namespace {

class CRootHost : public IElementHost
{
public:
    CTestRootFile root;
};

std::string g_dialogName;
class CNamingDialog : public ISelectorContextDialog
{
public:
    bool EditContext(wxWindow*, CElementData::CContextID& context, bool isNew, const CFileData*) override
    {
        // Only new contexts are accepted: a call for an existing one returns false and leaves it
        // unchanged.
        if (!isNew || g_dialogName.empty())
            return false;
        context.name = g_dialogName;
        return true;
    }
};
CNamingDialog g_namingDialog;

class ContextPaneWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
        ASSERT_TRUE(m_scratch.Create("kvcontextpane"));
        // The thread context, the file kinds and the element host are in place before the root
        // file is loaded, and the root before the pane that shows its contexts.
        SetThreadContext(&m_context);
        RegisterDataFileKinds();
        InstallElementHosts(&m_host);
        root = new CRootFileData;
        root->SetPath(m_scratch.Path() + "root.kvb");
        // The scratch folder is new and has no such file, so the load reports that it created one.
        ASSERT_EQ(root->LoadWithProgress(0), FE_CREATED);
        m_host.root = root;
        SelectorHost().contextDialog.Install(&g_namingDialog);
        g_dialogName.clear();

        frame = new wxFrame(nullptr, wxID_ANY, "Contexts", wxPoint(0, 0), wxSize(300, 200));
        auto* column = new wxBoxSizer(wxVERTICAL);
        // The plain window takes all spare height. The pane has proportion 0 and gets just the
        // height it asks for, at the bottom of the frame, so it moves up on the screen when it
        // grows.
        column->Add(new wxWindow(frame, wxID_ANY), 1, wxEXPAND);
        pane = new CContextPane(frame);
        column->Add(pane, 0, wxEXPAND);
        frame->SetSizer(column);
        // Commands from the pane's menu end here and are only recorded, as command ids and not wx
        // ids.
        frame->Bind(wxEVT_MENU, [this](wxCommandEvent& event) { commands.push_back(int(WxIdToCommand(event.GetId()))); });
        frame->Show();
        ASSERT_TRUE(WaitUntilPlaced(frame)); // the window manager has placed it
        WaitForUiQuiet(); // the window manager has placed it
        RunEventsFor(300);
    }
    void TearDown() override
    {
        if (frame)
            frame->Destroy();
        // Destroy on a frame is deferred, so events run here to delete the pane before the root
        // whose contexts it shows.
        RunEventsFor(50);
        SelectorHost().contextDialog.Uninstall();
        CElementData::CurrentElement = nullptr;
        root->Close(false);
        delete root;
        RestoreElementHosts();
        SetThreadContext(nullptr);
        SetDataFolder("");
        m_scratch.Remove();
    }

    // Position -1 appends, and the context added last becomes the current one. The pane is
    // refitted once, after the whole batch.
    void AddContexts(std::initializer_list<const char*> names)
    {
        for (const char* name : names) {
            CElementData::CContextID context;
            context.name = name;
            context.guid = CreateGuid();
            root->InsertContextAt(-1, context);
        }
        pane->Refit();
        RunEventsFor(300);
    }
    std::string Names() const
    {
        std::string names;
        for (int i = 0; i < root->GetContextCount(); ++i)
            names += std::string(i ? "," : "") + root->GetContext(i)->name;
        return names;
    }
    std::string Current() const { return root->GetCurrentContext() ? root->GetCurrentContext()->name : ""; }
    // A screen point of the pane: the middle of a tab's label, or a client point.
    std::string ScreenPoint(const wxPoint& client) const
    {
        const wxPoint screen = pane->ClientToScreen(client);
        return std::to_string(screen.x) + " " + std::to_string(screen.y);
    }
    wxPoint TabPoint(int index) const
    {
        // The point comes from the present layout, so it has to be asked for again after a reorder
        // or deletion. A tab at left 60 with a label 40 wide gives x = 60 + 8 + 20 = 88.
        for (const CContextTab& tab : pane->GetTabs().tabs)
            if (tab.index == index)
                return wxPoint(tab.left + 8 + tab.labelWidth / 2, tab.top + 7);
        ADD_FAILURE() << "no tab " << index;
        return wxPoint();
    }
    // Plays the script until the condition holds, then lets events run a little longer so that the
    // next points are taken from a settled layout.
    bool InputUntil(const std::string& script, const std::function<bool()>& done)
    {
        const bool result = RunInputUntil(script, done);
        RunEventsFor(200);
        return result;
    }
    bool StepsUntil(std::vector<DialogStep> steps, const std::function<bool()>& done)
    {
        const bool result = RunStepsUntil(std::move(steps), done);
        RunEventsFor(200);
        return result;
    }
    // Steps that press the button at a client point of the pane, move it through the points once
    // the pointer is at each before, and release it.
    std::vector<DialogStep> Drag(const std::vector<wxPoint>& points) const
    {
        // Screen positions are fixed here, before the first step runs, so the pane must not move
        // during the drag.
        std::vector<wxPoint> screen;
        for (const wxPoint& point : points)
            screen.push_back(pane->ClientToScreen(point));
        std::vector<DialogStep> steps{PointerMoveTo(screen[0]), DialogStep(PointerIsAt(screen[0]), "mousedown 1")};
        // Each move waits for the pointer to reach the point before it. Three points give five
        // steps: go to the first, press, move, move, release. A single point gives three, which is
        // a plain click.
        for (size_t i = 1; i < screen.size(); ++i)
            steps.emplace_back(PointerIsAt(screen[i - 1]), PointerMoveTo(screen[i]));
        steps.emplace_back(PointerIsAt(screen.back()), "mouseup 1");
        return steps;
    }
    // Steps that open the pane's menu at a client point (on the screen where the pane is when
    // the step's turn comes) and, once it shows, press the key.
    std::vector<DialogStep> MenuKey(const wxPoint& client, const std::string& key) const
    {
        // The steps run after this method has returned, so they hold copies of the pane pointer
        // and the point. The screen position is worked out anew in each, as the pane may have
        // moved.
        CContextPane* at = pane;
        return {DialogStep([at, client] { return PointerMoveTo(at->ClientToScreen(client)); }),
                DialogStep([at, client] { return wxGetMousePosition() == at->ClientToScreen(client); }, "click 3"),
                DialogStep(OwnPopupShown, "key " + key)};
    }

    CScratchDataFolder m_scratch;
    CGlobalData m_context;
    CRootHost m_host;
    CTestMessageHost messages;
    CRootFileData* root = nullptr;
    wxFrame* frame = nullptr;
    CContextPane* pane = nullptr;
    std::vector<int> commands;
};

TEST_F(ContextPaneWindowTest, AClickActivatesADragReordersAndTheMenuDeletes)
{
    AddContexts({"Work", "Home", "Travel"});
    ASSERT_EQ(Current(), "Travel");
    ASSERT_EQ(pane->GetTabs().tabs.size(), 3u);

    EXPECT_TRUE(InputUntil("xdotool mousemove " + ScreenPoint(TabPoint(0)) + " click 1",
                           [&] { return Current() == "Work"; }));

    // Work dragged to the right of the last tab goes to the end and stays current.
    const wxPoint from = TabPoint(0);
    // Twenty pixels from the right edge, past the last tab: a drop there means the end of the
    // list.
    const wxPoint end(pane->GetClientSize().x - 20, from.y);
    EXPECT_TRUE(StepsUntil(Drag({from, TabPoint(1), end}),
                           [&] { return Names() == "Home,Travel,Work"; }))
        << Names();
    EXPECT_EQ(Current(), "Work");

    // A tab dropped on itself moves nothing; the click activates it.
    EXPECT_TRUE(StepsUntil(Drag({TabPoint(1)}),
                           [&] { return Current() == "Travel"; }));
    EXPECT_EQ(Names(), "Home,Travel,Work");

    // Delete on Home's tab asks first.
    std::string question;
    // Answers Yes and keeps the text, so the deletion goes through and the question can be checked
    // afterwards.
    messages.askWithButtons = [&](const std::string& text, const std::vector<CMessageButton>&) {
        question = text;
        return Msg::IdYes;
    };
    EXPECT_TRUE(StepsUntil(MenuKey(TabPoint(0), "d"),
                           [&] { return Names() == "Travel,Work"; }))
        << Names();
    EXPECT_EQ(question, "Home\nDelete Context?\n\nNote: items in Context will not be deleted.");
}

TEST_F(ContextPaneWindowTest, TheMenuOnEmptySpaceMakesNewContextsAtTheEndAndHidesThePane)
{
    AddContexts({"Only"});
    // The last context is never deleted.
    std::string refusal;
    messages.showMessage = [&](const std::string& text, unsigned) {
        refusal = text;
        return Msg::IdOk;
    };
    // Waits for the message and not for a change in the names, since a refused deletion changes
    // nothing.
    EXPECT_TRUE(StepsUntil(MenuKey(TabPoint(0), "d"),
                           [&] { return !refusal.empty(); }));
    EXPECT_EQ(refusal, "You cannot delete the last Context");
    EXPECT_EQ(Names(), "Only");

    const wxPoint empty(pane->GetClientSize().x - 20, TabPoint(0).y);
    g_dialogName = "A rather long context name that needs a row of its own";
    // Measured while one row is enough, to compare with the height after the long name is added.
    const int oneRow = pane->GetSize().y;
    EXPECT_TRUE(StepsUntil(MenuKey(empty, "n"),
                           [&] { return root->GetContextCount() == 2; }));
    EXPECT_EQ(Names(), "Only," + g_dialogName);
    EXPECT_EQ(Current(), g_dialogName);
    EXPECT_EQ(pane->GetTabs().rows, 2);
    EXPECT_GT(pane->GetSize().y, oneRow) << "the pane grew by a row";

    // The pane has grown and so lies higher on the screen. The same client point still works
    // because MenuKey converts it when its step runs.
    EXPECT_TRUE(StepsUntil(MenuKey(empty, "h"),
                           [&] { return !commands.empty(); }));
    // The pane does not hide itself here: the entry sends a command to the frame, and that is what
    // is checked.
    EXPECT_EQ(commands, std::vector<int>{ID_HIDE_CONTEXT_PANE});
}

TEST_F(ContextPaneWindowTest, AWindowTooLowForThePaneLaysOutOnceAndThenRests)
{
    AddContexts({"Work", "Home"});
    int sizes = 0;
    // Past a bound the pane no longer sees its size events: a loop of them ends as a failure.
    pane->Bind(wxEVT_SIZE, [&sizes](wxSizeEvent& event) { event.Skip(++sizes < 500); });
    // Lower than the pane's row, as a window restored to its least size is.
    frame->SetClientSize(300, 4);
    RunEventsFor(500);
    // The layouts caused by the resize are over; from here on any size event counts as unrest.
    sizes = 0;
    RunEventsFor(600);
    EXPECT_EQ(sizes, 0) << "the pane's size keeps changing in a window that cannot give it its height";
    // The pane still asks for its full height although the four-pixel window cannot give it.
    EXPECT_EQ(pane->GetMinSize().y, pane->GetNeededHeight());
}

} // namespace

TEST_F(ContextPaneWindowTest, TheTabsTakeTheirColourSetRowsAndIndexSixteenTheirSystemColours)
{
    AddContexts({"Work", "Home"});
    int& activeBack = theAppSettings.colorSlots[12];
    int& emptyBack = theAppSettings.colorSlots[10];
    // The fixture does not restore colour slots, so the test does it itself, before the checks,
    // one of which can leave the test early.
    const int savedActive = activeBack, savedEmpty = emptyBack;
    // The slots are changed behind the pane's back, so it is told to repaint and given time to do
    // so before the screen is captured.
    const auto paneShot = [&] {
        pane->Refresh();
        RunEventsFor(300);
        return CaptureScreen(wxRect(pane->ClientToScreen(wxPoint(0, 0)), pane->GetClientSize()));
    };
    activeBack = 9;
    emptyBack = 14;
    const wxImage palette = paneShot();
    activeBack = 16;
    emptyBack = 16;
    const wxImage system = paneShot();
    activeBack = savedActive;
    emptyBack = savedEmpty;

    // The label covers part of a tab, so a lower limit on the number of pixels is checked and not
    // an exact count.
    EXPECT_GT(CountColour(palette, wxColour(255, 0, 0)), 30) << "the active tab in palette colour 9";
    EXPECT_GT(CountColour(palette, wxColour(0, 255, 255)), 30) << "the other tab in palette colour 14";
    const wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    // If the theme's highlight were the same as its button face, finding that colour would not
    // show that the active tab uses it.
    ASSERT_NE(highlight, wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    EXPECT_GT(CountColour(system, highlight), 30) << "Folder Active Background at 16: the system highlight";
    EXPECT_EQ(CountColour(system, wxColour(255, 0, 0)), 0);
}
