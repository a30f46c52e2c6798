// An item dragged from the selector with real X input onto a topic's window in the workspace
// moves into that topic, its window placed where it was dropped.
#include <gtest/gtest.h>

#include <wx/frame.h>

#include <cstdlib>
#include <string>

#include "elements/ElementsHost.h"
#include "foundation/Threads.h"
#include "platform/PlatformHost.h"
#include "platform/ui/WxClipboard.h"
#include "selector/ui/Selector.h"
#include "support/ElementHosts.h"
#include "support/ElementOptionsSetter.h"
#include "support/ScratchDataFolder.h"
#include "support/WxTestLoop.h"
#include "topics/CollData.h"
#include "topics/TopicsUndoHost.h"
#include "topics/Undo.h"
#include "views/ui/CollView.h"
#include "views/ui/ElemView.h"
#include "views/ui/ItemViewTestSupport.h"

namespace {

// One object plays both roles, element host and undo host, so the single InstallElementHosts call
// in SetUp covers the tree and the undo list that the test reads.
class CDropTestHost : public IElementHost, public CTopicsUndoHost
{
public:
    CTestRootFile root;
};

// root: [0] Target (a window in the workspace), [1] Moving. The selector on the left, the
// workspace on the right.
class SelectorTopicDropTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
        ASSERT_TRUE(m_scratch.Create("kvselectordrop"));
        SetDataFolder(m_scratch.Path());
        SetThreadContext(&m_context);
        // The host is installed before its root is set, and both come before the selector is
        // created: Create is given no tree, so the list takes its root from the host.
        InstallElementHosts(&m_host);
        InstallItemViewHosts();
        SetElementOption(&ElementOptions::nestWindows, true); // topics have windows of their own
        // Install returns the clipboard host that was there before; TearDown hands it back.
        m_previousClipboard = PlatformHost().clipboard.Install(&m_desktop);
        root = new CCollectionData;
        m_host.root = root;
        target = FramedTopic("Target", RECT{1, 1, 40, 30});
        moving = FramedTopic("Moving", RECT{42, 1, 60, 8});
        root->AppendChild(target);
        root->AppendChild(moving);
        // Expanded, so that both children have lines: the wait below counts three, for the root,
        // Target and Moving.
        root->SetExpanded(true);

        frame = new wxFrame(nullptr, wxID_ANY, "Selector and workspace", wxPoint(0, 0), wxSize(900, 420));
        box = new CSelectorBox;
        ASSERT_TRUE(box->Create(frame, wxRect(0, 0, 260, 420)));
        workspace = new wxWindow(frame, wxID_ANY, wxPoint(260, 0), wxSize(640, 420));
        CElementView::SetWorkspaceWindow(workspace);
        frame->Show();
        ASSERT_TRUE(RunEventsUntil([&] { return frame->IsShownOnScreen() && List().GetLineCount() == 3; }));
        WaitForUiQuiet(); // the window manager has placed it
        // Target becomes the current item so that Moving is not: the test's first click on Moving
        // then selects its line instead of opening a caption edit.
        target->MakeCurrent(false, false, 0);
        // Target's window comes from the root's view: that view is created and updated first, and
        // Target's own view is looked up after events have run.
        auto* rootView = dynamic_cast<CCollectionView*>(root->CreateView());
        ASSERT_NE(rootView, nullptr);
        rootView->OnUpdateView(0);
        RunEventsFor(200);
        targetView = dynamic_cast<CCollectionView*>(static_cast<CElementView*>(target->GetView()));
        ASSERT_NE(targetView, nullptr);
    }
    void TearDown() override
    {
        // The views are closed while the workspace window and the tree still exist; the frame and
        // then the root go after them.
        root->CloseView(3);
        CElementView::SetWorkspaceWindow(nullptr);
        if (frame)
            frame->Destroy();
        // wxWidgets deletes a destroyed frame later, from the event loop, so events must run
        // before the tree behind its windows is deleted.
        RunEventsFor(50);
        ClearUndoList();
        ClearRedoList();
        // This static pointer still names an item of the tree and would dangle once root is
        // deleted.
        CElementData::CurrentElement = nullptr;
        delete root;
        PlatformHost().clipboard.Install(m_previousClipboard);
        SetElementOption(&ElementOptions::nestWindows, false);
        ElementsHost().views.Uninstall();
        RestoreElementHosts();
        SetThreadContext(nullptr);
        SetDataFolder("");
        m_scratch.Remove();
    }
    CSelector& List() { return box->Selector(); }
    wxPoint TextPoint(CElementData* element)
    {
        // The element must have a line in the list. The point lies 4 px left of where the line's
        // drawing ends and at half its height, in the list's client coordinates.
        const int line = List().FindElementLine(element, 2);
        const wxRect rect = List().GetLineRect(line);
        return wxPoint(List().GetLineDrawnWidth(line) - 4, rect.y + rect.height / 2);
    }

    CScratchDataFolder m_scratch;
    CGlobalData m_context;
    CDropTestHost m_host;
    CWxClipboardHost m_desktop;
    IClipboardHost* m_previousClipboard = nullptr;
    CCollectionData *root = nullptr, *target = nullptr, *moving = nullptr;
    CCollectionView* targetView = nullptr;
    wxFrame* frame = nullptr;
    CSelectorBox* box = nullptr;
    wxWindow* workspace = nullptr;
};

} // namespace

TEST_F(SelectorTopicDropTest, AnItemDraggedFromTheSelectorOntoATopicsWindowMovesIntoItThere)
{
    // A click makes the line current (a click on the current line would edit its caption).
    ASSERT_TRUE(MovePointerTo(&List(), TextPoint(moving)) && XDoTool("click 1"));
    ASSERT_TRUE(RunEventsUntil([&] { return List().GetCurrentElement() == moving; }));
    RunEventsFor(600); // past the double-click time
    // Taken before the drag, because the expected position is worked out from the window's size.
    const RECT frameRect = moving->GetFrameRect();
    const wxSize size(frameRect.right - frameRect.left, frameRect.bottom - frameRect.top);
    // In client coordinates of Target's child area; the gesture needs screen coordinates, so both
    // of its ends are converted.
    const wxPoint drop(200, 150);
    const std::string gesture =
        DragGesture(List().ClientToScreen(TextPoint(moving)), targetView->GetChildArea()->ClientToScreen(drop));
    ASSERT_TRUE(RunInputUntil("xdotool " + gesture, [&] { return moving->GetParentElement() == target; }));

    EXPECT_EQ(root->GetChildCount(), 1);
    EXPECT_EQ(GetUndoListHead()->code, 110) << "recorded as a move";
    // The parent changes before the new window is sure to exist, so the view gets a wait of its
    // own.
    ASSERT_TRUE(RunEventsUntil([&] { return moving->GetView() != nullptr; }));
    auto* view = static_cast<CElementView*>(moving->GetView());
    EXPECT_EQ(view->GetParent(), targetView->GetChildArea());
    // Held at its centre: the window's middle lies at the drop point (to a grid step).
    const wxPoint middle = view->GetPosition() + wxPoint(size.x / 2, size.y / 2);
    // For example, a window of 120 by 80 placed at (140, 110) has its middle at (200, 150),
    // exactly the drop point; one unit of difference is accepted on each axis.
    EXPECT_LE(std::abs(middle.x - drop.x), moving->GetUnitX()) << middle.x;
    EXPECT_LE(std::abs(middle.y - drop.y), moving->GetUnitY()) << middle.y;
    EXPECT_EQ(CElementData::CurrentElement, moving);

    // Undo must bring back the same object, not a copy, since the pointer is compared next.
    ASSERT_TRUE(DoUndo());
    EXPECT_EQ(moving->GetParentElement(), root);
}
