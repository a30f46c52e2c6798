// The status icon of a Workgroup Syncbase in a real selector, pressed with the real mouse: it
// asks for the synchronisation, and the press ends there: moved on with the button held, it drags
// nothing (a press on the caption does).
#include <gtest/gtest.h>

#include <wx/frame.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "elements/ElementsHost.h"
#include "foundation/Threads.h"
#include "platform/TempFolder.h"
#include "selector/ui/Selector.h"
#include "support/ElementHosts.h"
#include "support/ScratchDataFolder.h"
#include "support/TestMessageHost.h"
#include "support/WxTestLoop.h"
#include "sync/WorkgroupSyncBase.h"
#include "topics/CollData.h"
#include "topics/ElementFactory.h"
#include "topics/TopicsUndoHost.h"
#include "topics/Undo.h"
#include "views/ui/Dnd.h"

namespace {

constexpr int kSynchronizeCommand = 1267;

class CIconTestHost : public IElementHost, public CTopicsUndoHost
{
public:
    void PostCommand(int command) override { posted.push_back(command); }
    CTestRootFile root;
    std::vector<int> posted;
};

class WorkgroupSelectorIcon : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
        ASSERT_TRUE(m_scratch.Create("kvworkgroupicon"));
        SetDataFolder(m_scratch.Path());
        SetThreadContext(&m_context);
        InstallElementHosts(&m_host);
        RegisterWorkgroupSyncBases();
        root = new CCollectionData;
        m_host.root = root;
        team = new CWorkgroupSyncBase;
        team->SetCaption("Team");
        ASSERT_GE(root->AppendChild(team), 0);
        if (!team->GetSyncItem()) {
            ASSERT_EQ(1, team->CreateSyncBase());
        }
        other = new CCollectionData;
        other->SetCaption("Other");
        root->AppendChild(other);
        root->SetExpanded(true);
        frame = new wxFrame(nullptr, wxID_ANY, "Selector", wxPoint(0, 0), wxSize(420, 300));
        box = new CSelectorBox;
        ASSERT_TRUE(box->Create(frame, wxRect(0, 0, 420, 300)));
        frame->Show();
        ASSERT_TRUE(RunEventsUntil([&] { return frame->IsShownOnScreen() && List().GetLineCount() == 3; }));
        ASSERT_TRUE(WaitUntilPlaced(frame));
    }
    void TearDown() override
    {
        if (frame)
            frame->Destroy();
        WaitForUiQuiet();
        ClearUndoList();
        ClearRedoList();
        CElementData::CurrentElement = nullptr;
        delete root;
        RestoreElementHosts();
        RegisterElementCreator(ET_WORKGROUP_SYNCBASE, nullptr);
        SetThreadContext(nullptr);
        SetDataFolder("");
        m_scratch.Remove();
    }
    CSelector& List() { return box->Selector(); }
    int LineOf(CElementData* element) { return List().FindElementLine(element, 2); }
    // The middle of the line's status icon with the code; (-1, -1) when the line shows none.
    wxPoint IconPoint(int line, int code)
    {
        const wxRect rect = List().GetLineRect(line);
        for (int x = 0; x < rect.width; ++x) {
            const wxPoint point(x, rect.y + rect.height / 2);
            if (List().HitTestIcon(point) != code)
                continue;
            int right = x;
            while (right + 1 < rect.width && List().HitTestIcon(wxPoint(right + 1, point.y)) == code)
                ++right;
            return wxPoint((x + right) / 2, point.y);
        }
        return wxPoint(-1, -1);
    }
    wxPoint CaptionPoint(int line)
    {
        const wxRect rect = List().GetLineRect(line);
        return wxPoint(List().GetLineDrawnWidth(line) - 6, rect.y + rect.height / 2);
    }
    // Presses at from and moves eight lines down with the button held (each step of the gesture
    // past the square in which a press stays a click), then lets go.
    bool PressAndMove(const wxPoint& from)
    {
        const wxPoint to(from.x, from.y + 8 * List().GetLineRect(LineOf(team)).height);
        const std::string gesture = DragGesture(List().ClientToScreen(from), List().ClientToScreen(to));
        return RunInputUntil("xdotool " + gesture, [] { return true; });
    }

    CScratchDataFolder m_scratch;
    CGlobalData m_context;
    CIconTestHost m_host;
    CTestMessageHost messages;
    CCollectionData* root = nullptr;
    CWorkgroupSyncBase* team = nullptr;
    CCollectionData* other = nullptr;
    wxFrame* frame = nullptr;
    CSelectorBox* box = nullptr;
};

TEST_F(WorkgroupSelectorIcon, APressOnTheStatusIconAsksForTheSyncAndDragsNothing)
{
    const struct {
        const char* name;
        bool onIcon;
    } cases[] = {{"the status icon", true}, {"the caption", false}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        team->MakeCurrent(false, false, 0);
        ASSERT_TRUE(RunEventsUntil([&] { return List().GetCurLine() == LineOf(team); }));
        WaitForUiQuiet();
        const wxPoint from = test.onIcon ? IconPoint(LineOf(team), '9') : CaptionPoint(LineOf(team));
        ASSERT_GE(from.x, 0) << "the line shows its status icon";
        m_host.posted.clear();
        CDnd::DragStartTick = 0;
        ASSERT_TRUE(PressAndMove(from));
        WaitForUiQuiet();
        EXPECT_EQ(m_host.posted, test.onIcon ? std::vector<int>{kSynchronizeCommand} : std::vector<int>{});
        EXPECT_EQ(CDnd::DragStartTick != 0, !test.onIcon) << "a drag began";
    }
}

} // namespace
