// A database with the grid flag, opened in the workspace, shows its records in a grid window
// inside its item frame; a database without the flag keeps its own view.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include <wx/frame.h>

#include "database/CellLocator.h"
#include "database/DatabaseData.h"
#include "datafiles/FileData.h"
#include "document/DocData.h"
#include "elements/ElementsHost.h"
#include "forms/FieldData.h"
#include "foundation/AppUtil.h"
#include "foundation/Threads.h"
#include "grid/ui/GridEditBar.h"
#include "grid/ui/GridElementView.h"
#include "foundation/RtfString.h"
#include "grid/ui/STGridView.h"
#include "support/ElementOptionsSetter.h"
#include "support/ScreenCapture.h"
#include "support/TestMessageHost.h"
#include "support/DialogSteps.h"
#include "support/WxTestLoop.h"
#include "views/ui/ItemViewTestSupport.h"
#include "topics/ElementFactory.h"
#include "views/ui/CollView.h"
#include "views/ui/ElemView.h"
#include "support/ElementHosts.h"

namespace {


// Opens databases in a workspace window and checks which kind of view they get, then edits a cell
// through the bar above the grid. AddDatabase fills a database and puts it in the root file,
// OpenWorkspace shows that file, and a test creates the database's view if opening did not. The
// view's class, found by dynamic_cast, tells a grid window from a plain one. The nested-window
// option and the edit bar's height are shared beyond one test, so both are put back to their
// starting values.
class GridItemView : public ItemWindowTest
{
protected:
    void SetUp() override
    {
        static CGlobalData uiContext;
        SetThreadContext(&uiContext);
        RegisterDocumentModel();
        RegisterDataFileKinds();
        RegisterForms();
        RegisterDatabases();
        RegisterGridViews();
        OpenDataFolder("kv_griditem");
        SetElementOption(&ElementOptions::nestWindows, true);
        OpenItemWindow("kv-grid-item", wxSize(800, 560));
        MakeRootFile("grid.kvb");
    }
    void TearDown() override
    {
        // The window closes while the option still has the value it was opened with; the option is
        // reset afterwards for later tests.
        CloseItemWindow();
        SetElementOption(&ElementOptions::nestWindows, false);
    }
    CDatabaseData* AddDatabase(const std::string& caption, bool grid, RECT rect)
    {
        auto* database = static_cast<CDatabaseData*>(CreateElementOfType(ET_DATABASE));
        database->SetCaption(caption);
        database->SetGridFlag(grid);
        // The rectangle is set directly together with the flag that marks it as placed, before the
        // database joins the file.
        database->SetLayoutFlagsRaw(LayoutFlag::RectPlaced);
        database->SetRectRaw(rect);
        database->AddColumn(FK_TEXT, "Name", false);
        database->AddRecords(3, false);
        CCellLocator cell;
        // Row 1, column 1 here is the grid's cell (0, 0), where the test looks for "first".
        cell.BindToGridCell(database, 1, 1, 1);
        cell.SetTextValue("first");
        // An EXPECT, because a fatal ASSERT cannot be used in a function that returns a value. The
        // caller gets a plain pointer to an element now in the file.
        EXPECT_GE(m_file->AppendChild(database), 0);
        return database;
    }
    // The root's view must exist and be updated before a test looks for item views; the short
    // event run lets the windows settle.
    void OpenWorkspace()
    {
        auto* rootView = dynamic_cast<CCollectionView*>(m_file->CreateView());
        ASSERT_NE(rootView, nullptr);
        rootView->OnUpdateView(0);
        RunEventsFor(150);
    }

    CTestMessageHost m_messages;
};

TEST_F(GridItemView, AGridDatabaseOpensInAGridWindow)
{
    // The two rectangles lie side by side, columns 1 to 40 and 42 to 70, so neither window covers
    // the other.
    CDatabaseData* grid = AddDatabase("Grid", true, RECT{1, 1, 40, 20});
    CDatabaseData* plain = AddDatabase("Plain", false, RECT{42, 1, 70, 20});
    OpenWorkspace();
    // Each database's window opens as the workspace opens an item.
    for (CDatabaseData* database : {grid, plain})
        if (!database->GetView())
            database->CreateView();
    RunEventsFor(150);
    ASSERT_NE(grid->GetView(), nullptr);
    // The dynamic_cast gives null for another class of view. That is a failure here, and the
    // expected answer for the plain database further down.
    auto* view = dynamic_cast<CGridElementView*>(static_cast<CElementView*>(grid->GetView()));
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetGridView(), nullptr);
    EXPECT_EQ(GetGridViewOf(grid), view->GetGridView());
    EXPECT_EQ(view->GetGridView()->GetNumberRows(), 3);
    EXPECT_EQ(view->GetGridView()->GetTable()->GetValue(0, 0), "first");
    EXPECT_EQ(dynamic_cast<CGridElementView*>(static_cast<CElementView*>(plain->GetView())), nullptr);
    EXPECT_EQ(GetGridViewOf(plain), nullptr);
    // Waits for the drawing to settle, so that the capture does not catch half-painted windows.
    WaitForUiQuiet(std::chrono::seconds(2));
    SaveCaptureIfAsked(CaptureScreen(wxRect(m_frame->GetScreenPosition(), m_frame->GetSize())), "KV_GRID_SHOT_ITEM");
}

TEST_F(GridItemView, TheSplitterOpensTheEditBarWhichEditsTheCurrentCell)
{
    CDatabaseData* database = AddDatabase("Grid", true, RECT{1, 1, 60, 30});
    OpenWorkspace();
    if (!database->GetView())
        database->CreateView();
    RunEventsFor(150);
    auto* view = dynamic_cast<CGridElementView*>(static_cast<CElementView*>(database->GetView()));
    ASSERT_NE(view, nullptr);
    CSTGridView* grid = view->GetGridView();
    ASSERT_NE(grid, nullptr);
    CGridEditBar* bar = grid->GetEditBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(WaitUntilPlaced(grid));
    // A height of 0 means the bar is closed. The value is static, so this also relies on earlier
    // tests having left it at 0.
    EXPECT_EQ(CGridEditBar::GetSharedHeight(), 0);

    // The splitter dragged down opens the bar for every grid.
    wxWindow* splitter = wxWindow::FindWindowById(890, grid->GetParent());
    ASSERT_NE(splitter, nullptr);
    // The splitter is gripped in the middle of its width, one pixel below its top, and given as a
    // screen point because xdotool works in those.
    const wxPoint grip = splitter->ClientToScreen(wxPoint(splitter->GetClientSize().x / 2, 1));
    // The drag is 30 pixels and the check asks for more than 20, which leaves room for pixels lost
    // at the start of the drag.
    ASSERT_TRUE(RunInputUntil("xdotool " + DragGesture(grip, grip + wxPoint(0, 30)),
                              [&] { return CGridEditBar::GetSharedHeight() > 20 && bar->IsShown(); }));
    // A click on the first cell shows its text in the bar.
    const wxRect cell = grid->CellToRect(0, 0);
    const wxPoint first = grid->GetGridWindow()->ClientToScreen(cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2));
    ASSERT_TRUE(RunInputUntil("xdotool mousemove " + std::to_string(first.x) + " " + std::to_string(first.y) + " click 1",
                              [&] { return bar->GetShownText() == "first"; }));
    // A letter opens the cell's editor; typing in the bar shows there too; Enter stores it.
    const wxPoint inBar = bar->ClientToScreen(wxPoint(bar->GetClientSize().x - 10, bar->GetClientSize().y / 2));
    ASSERT_TRUE(RunInputUntil("xdotool type q", [&] { return grid->GetEditorField() != nullptr; }));
    // The editor's text, without its font commands, holds the piece.
    const auto editorShows = [&](const std::string& piece) {
        // With no editor open the text is empty, so a search for a non-empty piece answers false
        // and the wait goes on.
        auto* field = grid->GetEditorField() ? grid->GetEditorField()->AsField() : nullptr;
        std::string text = field ? field->GetTextRef() : std::string();
        StripCommandRuns(text);
        return text.find(piece) != std::string::npos;
    };
    std::vector<DialogStep> steps = ClickAtScreen(inBar);
    // The keys wait until the bar is editing, or they would go to the cell's editor. End puts the
    // caret behind the existing text.
    steps.emplace_back([&] { return bar->IsEditing(); }, "key End type bar");
    ASSERT_TRUE(RunStepsUntil(std::move(steps), [&] { return bar->IsEditing() && editorShows("bar"); }));
    SaveCaptureIfAsked(CaptureScreen(wxRect(m_frame->GetScreenPosition(), m_frame->GetSize())), "KV_GRID_SHOT_BAR");
    CCellLocator stored;
    // Binds again at each call, so a polling condition reads the text stored at that moment.
    auto plain = [&] {
        stored.BindToGridCell(database, 1, 1, 1);
        std::string text = stored.GetText();
        StripCommandRuns(text);
        return text;
    };
    // Both conditions are needed: the bar must have stopped editing, and the text must have
    // reached the database.
    ASSERT_TRUE(RunInputUntil("xdotool key Return", [&] { return !bar->IsEditing() && plain().find("bar") != std::string::npos; }))
        << plain();
    EXPECT_EQ(grid->GetEditorField(), nullptr);
    // The letter typed in the cell and the text typed in the bar count as a single undo step.
    EXPECT_EQ(grid->GetModel().GetUndoManager().GetUndoCount(), 1u);
    // Esc in the bar stores nothing.
    const std::string before = plain();
    steps = ClickAtScreen(inBar);
    steps.emplace_back([&] { return bar->IsEditing(); }, "type zz");
    // The typed zz must be seen in the bar before Escape is sent; otherwise the unchanged cell
    // would prove nothing.
    ASSERT_TRUE(RunStepsUntil(std::move(steps), [&] {
        std::string edited;
        return bar->GetEditedText(edited) && edited.find("zz") != std::string::npos;
    }));
    ASSERT_TRUE(RunInputUntil("xdotool key Escape", [&] { return !bar->IsEditing(); }));
    EXPECT_EQ(plain(), before);
    // Closes the bar again, because the shared height outlives this grid.
    CGridEditBar::SetSharedHeight(0);
}

} // namespace
