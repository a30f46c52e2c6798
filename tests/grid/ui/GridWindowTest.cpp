// A database of text, number, date and check-box columns shown as a grid under X with real
// input: scrolling, sizing a column, sorting by the header, toggling a check box, undo and redo,
// adding records by keys, moving a row by its header, and a read-only database refusing typing.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/frame.h>
#include <wx/imagpng.h>
#include <wx/mstream.h>

#include "cells/CellProperty.h"
#include "database/CellLink.h"
#include "database/CellLocator.h"
#include "foundation/CompressedImage.h"
#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "database/RecordData.h"
#include "document/DocData.h"
#include "elements/ElementsHost.h"
#include "forms/FieldData.h"
#include "forms/FormData.h"
#include "foundation/DateUtil.h"
#include "foundation/RtfString.h"
#include "foundation/Threads.h"
#include "foundation/CommandIds.h"
#include "grid/FormulaEngine.h"
#include "grid/FormulaSheet.h"
#include "grid/GridCellCommands.h"
#include "grid/ui/STGridView.h"
#include "foundation/ClipFormats.h"
#include "document/DocCmd.h"
#include "elements/ElemTypes.h"
#include "platform/ui/WxClipboard.h"
#include "platform/ui/WxCommandId.h"
#include "support/ElementHosts.h"
#include "support/DialogSteps.h"
#include "support/ScreenCapture.h"
#include "support/TestMessageHost.h"
#include "support/WxTestLoop.h"
#include "topics/CollData.h"
#include "topics/ElementFactory.h"

namespace {

class RootAnswer : public IElementHost
{
public:
    CTestRootFile root;
};

// Remembers where a context menu was asked for, and chooses nothing.
class MenuAnswer : public IContextMenuHost
{
public:
    int TrackContextMenu(const CKorvaneMenu&, POINT screen) override
    {
        shownAt = screen;
        ++shown;
        return 0;
    }
    POINT shownAt{};
    int shown = 0;
};

class GridWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        static CGlobalData uiContext;
        SetThreadContext(&uiContext);
        RegisterDocumentModel();
        RegisterForms();
        RegisterDatabases();
        SetDateTimeSettings(BuildDateTimeSettings("m/d/yyyy", "dddd, mmmm dd, yyyy", 0, "/", false, false, "AM", "PM", ":"));
        ElementsHost().application.Install(&m_host);
        m_messages.showMessage = [this](const std::string& text, unsigned) {
            messages.push_back(text);
            return 1;
        };
        m_root = std::make_unique<CCollectionData>();
        m_host.root = m_root.get();
        database = static_cast<CDatabaseData*>(CreateElementOfType(ET_DATABASE));
        database->SetCaption("Contacts");
        database->SetGridFlag(true);
        ASSERT_GE(m_root->AppendChild(database), 0);
        // Made without show, each column goes to the right end.
        for (const auto& [kind, caption] : std::vector<std::pair<int, std::string>>{
                 {FK_TEXT, "Name"}, {FK_NUMERIC, "Number"}, {FK_DATE, "Date"}, {FK_CHECK, "Done"}})
            ASSERT_NE(database->AddColumn(kind, caption, false), nullptr);
        database->AddRecords(30, false);
        for (int row = 1; row <= 30; ++row) {
            CCellLocator name, number, date;
            name.BindToGridCell(database, row, 1, 1);
            number.BindToGridCell(database, row, 2, 1);
            date.BindToGridCell(database, row, 3, 1);
            name.SetTextValue("Name " + std::string(1, char('A' + (row * 7) % 26)) + std::to_string(row));
            number.SetTextValue(std::to_string(row * 3));
            date.SetTextValue("1/" + std::to_string(row) + "/2024");
        }
        m_frame = new wxFrame(nullptr, wxID_ANY, "kv-grid-" + std::to_string(::getpid()), wxPoint(0, 0), wxSize(640, 420));
        OpenGrid();
        m_frame->Show();
        ASSERT_TRUE(WaitUntilPlaced(m_frame));
    }
    void TearDown() override
    {
        if (m_frame)
            m_frame->Destroy();
        RunEventsFor(100);
        m_root.reset();
        ElementsHost().application.Uninstall();
        SetThreadContext(nullptr);
    }
    void OpenGrid()
    {
        if (grid)
            grid->Destroy();
        grid = new CSTGridView(m_frame, database);
        m_frame->SendSizeEvent();
        RunEventsFor(100);
    }
    // A screen point of a data cell (0-based) or a label.
    wxPoint CellPoint(int row, int column)
    {
        const wxRect rect = grid->CellToRect(row, column);
        int x = 0, y = 0;
        grid->CalcScrolledPosition(rect.x + rect.width / 2, rect.y + rect.height / 2, &x, &y);
        return grid->GetGridWindow()->ClientToScreen(wxPoint(x, y));
    }
    // The middle of a column's label, or with edge its right edge.
    wxPoint ColumnLabelPoint(int column, int edge = 0)
    {
        const wxRect rect = grid->CellToRect(0, column);
        const int x = edge ? rect.x + rect.width : rect.x + rect.width / 2;
        return grid->GetGridColLabelWindow()->ClientToScreen(wxPoint(x, grid->GetColLabelSize() / 2));
    }
    wxPoint RowLabelPoint(int row)
    {
        const wxRect rect = grid->CellToRect(row, 0);
        return grid->GetGridRowLabelWindow()->ClientToScreen(wxPoint(grid->GetRowLabelSize() / 2, rect.y + rect.height / 2));
    }
    // Real input in steps (xdotool arguments), each once the state it needs holds, then until done.
    bool Steps(std::vector<DialogStep> steps, const std::function<bool()>& done) { return RunStepsUntil(std::move(steps), done); }
    bool Input(const std::string& arguments, const std::function<bool()>& done) { return Steps({arguments}, done); }
    // Steps that click a cell, and then, once it is current and the grid has the keys, send keys.
    bool ClickCellThen(int row, int column, const std::string& keys, const std::function<bool()>& done)
    {
        std::vector<DialogStep> steps = ClickAtScreen(CellPoint(row, column));
        steps.emplace_back([this, row, column] { return CursorAt(row, column) && GridHasKeys(); }, keys);
        return Steps(std::move(steps), done);
    }
    bool GridHasKeys()
    {
        wxWindow* focus = wxWindow::FindFocus();
        return focus && (focus == grid || focus == grid->GetGridWindow());
    }
    // Whether the keys go to the open editor.
    bool EditorHasKeys()
    {
        for (wxWindow* at = wxWindow::FindFocus(); at; at = at->GetParent())
            if (at == grid->GetEditorWindow())
                return true;
        return false;
    }
    // Whether the open editor's text, without its font commands, holds the piece.
    bool EditorShows(const std::string& piece)
    {
        auto* field = grid->GetEditorField() ? grid->GetEditorField()->AsField() : nullptr;
        std::string text = field ? field->GetTextRef() : std::string();
        StripCommandRuns(text);
        return field && text.find(piece) != std::string::npos;
    }
    std::string Text(int row, int column)
    {
        CCellLocator cell;
        cell.BindToGridCell(database, row, column, 1);
        return cell.GetText();
    }
    // The cell's text without its font commands.
    std::string Plain(int row, int column)
    {
        std::string text = Text(row, column);
        StripCommandRuns(text);
        return text;
    }
    bool EditorOpen() { return grid->GetEditorWindow() && grid->GetEditorWindow()->IsShown(); }
    bool CursorAt(int row, int column) { return grid->GetGridCursorRow() == row && grid->GetGridCursorCol() == column; }
    bool Checked(int row)
    {
        CCellLocator cell;
        cell.BindToGridCell(database, row, 4, 1);
        return cell.GetPropertyConst().GetCheck();
    }
    void Screenshot(const char* name)
    {
        WaitForUiQuiet(std::chrono::seconds(2));
        const wxRect rect(m_frame->GetScreenPosition(), m_frame->GetSize());
        SaveCaptureIfAsked(CaptureScreen(rect), name);
    }

    // A command as the menus send it.
    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, CommandToWxId(uint32_t(id)));
        event.SetEventObject(grid);
        grid->GetEventHandler()->ProcessEvent(event);
    }
    bool Enabled(int id, bool* checked = nullptr)
    {
        wxUpdateUIEvent event(CommandToWxId(uint32_t(id)));
        event.SetEventObject(grid);
        grid->GetEventHandler()->ProcessEvent(event);
        if (checked)
            *checked = event.GetChecked();
        return event.GetEnabled();
    }
    // The formula of a cell with A1 references.
    std::string Formula(int row, int column)
    {
        CCellLocator cell;
        if (!grid->GetModel().BindCell(cell, row, column) || !cell.GetPropertyConst().IsFormula())
            return Plain(row, column);
        CCellLink link;
        grid->GetModel().BindCellLink(row, column, link);
        std::string formula;
        link.Translate(cell.GetPropertyConst().GetFormulaText(), formula);
        StripCommandRuns(formula);
        return formula;
    }

    CDatabaseData* database = nullptr;
    CSTGridView* grid = nullptr;
    std::vector<std::string> messages;

private:
    RootAnswer m_host;
    CTestMessageHost m_messages;
    std::unique_ptr<CCollectionData> m_root;
    wxFrame* m_frame = nullptr;
};

TEST_F(GridWindow, ScrollSizeSortToggleUndoAndAddRecordsByKeys)
{
    ASSERT_EQ(grid->GetNumberRows(), 30);
    ASSERT_EQ(grid->GetNumberCols(), 4);
    EXPECT_EQ(grid->GetColLabelValue(0), "Name");
    Screenshot("KV_GRID_SHOT_OPEN");

    // Scrolling by the wheel is remembered in the database.
    const wxPoint middle = CellPoint(3, 1);
    int left = 0, top = 0;
    ASSERT_TRUE(Steps(ClickAtScreen(middle, "click --repeat 4 --delay 60 5"), [&] {
        database->GetRememberedGridCell(left, top);
        return grid->GetFirstFullyVisibleRow() > 0 && top == grid->GetFirstFullyVisibleRow() + 1;
    })) << top;
    EXPECT_EQ(left, 1);
    grid->Scroll(0, 0);
    RunEventsFor(100);

    // Dragging the first column's edge stores its width; a new grid shows it.
    const int before = grid->GetColSize(0);
    const wxPoint edge = ColumnLabelPoint(0, -1); // on the edge itself
    const bool sized = Input(DragGesture(edge, edge + wxPoint(60, 0)),
                             [&] { return database->GetColumn(database->ColumnIndexFromGridColumn(1))->GetWidth() > before + 40; });
    Screenshot("KV_GRID_SHOT_SIZED");
    ASSERT_TRUE(sized) << grid->GetColSize(0) << " from " << before << " at " << edge.x << "," << edge.y;
    const int stored = database->GetColumn(database->ColumnIndexFromGridColumn(1))->GetWidth();
    OpenGrid();
    EXPECT_EQ(grid->GetColSize(0), stored);
    ASSERT_TRUE(WaitUntilPlaced(grid));

    // Double-clicking a header sorts by it, the second time the other way.
    const wxPoint header = ColumnLabelPoint(0);
    ASSERT_TRUE(Steps(ClickAtScreen(header, "click --repeat 2 --delay 80 1"), [&] { return Text(1, 1) == "Name A26"; }));
    ASSERT_TRUE(Input("click --repeat 2 --delay 80 1", [&] { return Text(1, 1) == "Name Z11"; }));

    // A double click toggles a check box as one step; Ctrl+Z and Ctrl+Shift+Z replay it.
    const bool checked = Checked(2);
    const wxPoint box = CellPoint(1, 3);
    ASSERT_TRUE(Steps(ClickAtScreen(box, "click --repeat 2 --delay 80 1"), [&] { return Checked(2) != checked; }));
    ASSERT_TRUE(Input("key ctrl+z", [&] { return Checked(2) == checked; }));
    ASSERT_TRUE(Input("key ctrl+shift+z", [&] { return Checked(2) != checked; }));
    Screenshot("KV_GRID_SHOT_EDITED");

    // Tab on the last cell appends a record and moves to its first cell; Down on the last row
    // appends another; Insert puts one above the current row.
    grid->SetGridCursor(29, 3);
    grid->MakeCellVisible(29, 3);
    RunEventsFor(100);
    ASSERT_TRUE(ClickCellThen(29, 3, "key Tab", [&] { return database->GetRecordCount() == 31; }));
    ASSERT_TRUE(RunEventsUntil([&] { return grid->GetGridCursorRow() == 30 && grid->GetGridCursorCol() == 0; }));
    ASSERT_TRUE(Input("key Down", [&] { return database->GetRecordCount() == 32; }));
    const std::string above = Text(32, 1);
    ASSERT_TRUE(Input("key Insert", [&] { return database->GetRecordCount() == 33; }));
    EXPECT_EQ(Text(32, 1), "");
    EXPECT_EQ(Text(33, 1), above);
}

TEST_F(GridWindow, CellsAreTypedInPlaceWithTabEnterEscUpAndDown)
{
    // A letter opens the editor on a text cell with an empty value; Tab stores and moves right.
    ASSERT_TRUE(ClickCellThen(0, 0, "type Zed", [&] { return EditorOpen(); }));
    ASSERT_TRUE(RunEventsUntil([&] {
        auto* field = grid->GetEditorField() ? grid->GetEditorField()->AsField() : nullptr;
        std::string text = field ? field->GetTextRef() : std::string();
        StripCommandRuns(text);
        return text == "Zed\x17" || text == "Zed";
    }));
    Screenshot("KV_GRID_SHOT_EDITOR");
    ASSERT_TRUE(Input("key Tab", [&] { return Plain(1, 1) == "Zed" && CursorAt(0, 1); })) << Plain(1, 1);
    EXPECT_FALSE(EditorOpen());
    const size_t steps = grid->GetModel().GetUndoManager().GetUndoCount();
    EXPECT_EQ(steps, 1u);

    // A number typed and stored by Enter; the current cell stays.
    ASSERT_TRUE(Steps({"type 42", DialogStep([&] { return EditorShows("42"); }, "key Return")},
                      [&] { return Plain(1, 2) == "42"; }));
    EXPECT_TRUE(CursorAt(0, 1));
    // Enter opens the editor on the cell's value; Esc stores nothing.
    ASSERT_TRUE(Steps({"key Return", DialogStep([&] { return EditorOpen() && EditorHasKeys(); }, "type 7"),
                       DialogStep([&] { return EditorShows("7"); }, "key Escape")},
                      [&] { return !grid->GetEditorField(); }));
    EXPECT_EQ(Plain(1, 2), "42");
    EXPECT_EQ(grid->GetModel().GetUndoManager().GetUndoCount(), steps + 1);

    // Down in a one-line editor stores and moves to the next record; Up back.
    ASSERT_TRUE(Steps({"type 5", DialogStep([&] { return EditorShows("5"); }, "key Down")},
                      [&] { return Plain(1, 2) == "5" && CursorAt(1, 1); }));
    ASSERT_TRUE(Steps({"type 6", DialogStep([&] { return EditorShows("6"); }, "key Up")},
                      [&] { return Plain(2, 2) == "6" && CursorAt(0, 1); }));

    // A date cell takes a date; a check box opens as a box that Space ticks and Enter stores.
    ASSERT_TRUE(Steps({"key Tab", DialogStep([&] { return CursorAt(0, 2); }, "type 2/3/2024"),
                       DialogStep([&] { return EditorShows("2/3/2024"); }, "key Tab")},
                      [&] { return Plain(1, 3) == "2/3/2024" && CursorAt(0, 3); })) << Plain(1, 3);
    const bool checked = Checked(1);
    ASSERT_TRUE(Input("key Return", [&] { return EditorOpen(); }));
    auto box = [&] { return dynamic_cast<wxCheckBox*>(grid->GetEditorWindow()); };
    ASSERT_TRUE(Steps({DialogStep([&] { return box() && EditorHasKeys(); }, "key space"),
                       DialogStep([&] { return box() && box()->GetValue() != checked; }, "key Return")},
                      [&] { return Checked(1) != checked; }));
    ASSERT_TRUE(Input("key ctrl+z", [&] { return Checked(1) == checked; }));

    // A double click opens the editor with the cell's text; the typed end follows it.
    const std::string before = Plain(3, 1);
    const wxPoint third = CellPoint(2, 0);
    ASSERT_TRUE(Steps(ClickAtScreen(third, "click --repeat 2 --delay 80 1"), [&] { return EditorOpen(); }));
    ASSERT_TRUE(Steps({DialogStep([&] { return EditorHasKeys(); }, "key End type x"),
                       DialogStep([&] { return EditorShows(before + "x"); }, "key Return")},
                      [&] { return Plain(3, 1) == before + "x"; }))
        << testing::PrintToString(Plain(3, 1)) << " from " << testing::PrintToString(before);
}

TEST_F(GridWindow, BoldCopyPasteAndTheDeleteDialogOnASelection)
{
    InstallWxClipboard();
    auto command = [&](int id) {
        wxCommandEvent event(wxEVT_MENU, CommandToWxId(uint32_t(id)));
        event.SetEventObject(grid);
        grid->GetEventHandler()->ProcessEvent(event);
    };
    // A block of two rows by the name and number columns, dragged with the mouse.
    ASSERT_TRUE(Input(DragGesture(CellPoint(0, 0), CellPoint(1, 1)),
                      [&] { return grid->GetSelectedBlocks().begin() != grid->GetSelectedBlocks().end(); }));
    std::vector<CGridRange> ranges;
    ASSERT_TRUE(grid->GetSelectedRanges(ranges));
    EXPECT_EQ(ranges.front(), (CGridRange{1, 1, 2, 2}));

    // Bold on the selection: one step over its four cells.
    command(ID_BOLD);
    for (auto [row, column] : {std::pair{1, 1}, {1, 2}, {2, 1}, {2, 2}})
        EXPECT_EQ(GetCellFontAttributes(grid->GetModel(), row, column), "B") << row << "," << column;
    EXPECT_EQ(GetCellFontAttributes(grid->GetModel(), 3, 1), "");
    Screenshot("KV_GRID_SHOT_BOLD");

    // Through the desktop's clipboard to rows 5 and 6.
    const std::string names[2] = {Plain(1, 1), Plain(2, 1)};
    command(ID_EDIT_COPY);
    ASSERT_TRUE(Steps(ClickAtScreen(CellPoint(4, 0)), [&] { return CursorAt(4, 0); }));
    command(ID_EDIT_PASTE);
    EXPECT_EQ(Plain(5, 1), names[0]);
    EXPECT_EQ(Plain(6, 1), names[1]);
    EXPECT_EQ(Plain(5, 2), Plain(1, 2));
    // The program's own block came with the cells' fonts; a note gets the rich text.
    EXPECT_EQ(GetCellFontAttributes(grid->GetModel(), 5, 1), "B");
    {
        wxClipboardLocker locker;
        EXPECT_TRUE(wxTheClipboard->IsSupported(wxDataFormat("text/rtf")));
        EXPECT_TRUE(wxTheClipboard->IsSupported(wxDataFormat("Korvane Element")));
    }

    // The Delete key asks what to delete, clearing the cell preselected; Ctrl+Z takes it back.
    // (The dialog runs inside the key's handling: one script presses Delete, then Enter in it.)
    ASSERT_TRUE(Steps({DialogStep([&] { return GridHasKeys(); }, "key Delete"), DialogStep(TopModalDialogTakesInput, "key Return")},
                      [&] { return Plain(5, 1).empty(); }));
    EXPECT_EQ(database->GetRecordCount(), 30);
    ASSERT_TRUE(Input("key ctrl+z", [&] { return Plain(5, 1) == names[0]; }));
}

TEST_F(GridWindow, AListCellIsChosenInPlaceAsOneStep)
{
    CColumnData* kinds = database->AddColumn(FK_LIST, "Kind", false);
    ASSERT_NE(kinds, nullptr);
    CCellLocator cell;
    cell.BindToGridCell(database, 1, 5, 1);
    CCellProperty list(cell.GetPropertyConst());
    list.SetListValues({"alpha", "beta", "gamma"}, true);
    ASSERT_TRUE(cell.SetProperty(list, MERGE_ASSIGN));
    grid->RefreshGrid();
    RunEventsFor(100);
    ASSERT_TRUE(ClickCellThen(0, 4, "key Return", [&] { return EditorOpen(); }));
    auto* choice = dynamic_cast<wxChoice*>(grid->GetEditorWindow());
    ASSERT_NE(choice, nullptr);
    // Each Down once the one before has moved the choice.
    int shown = -2;
    auto down = [&] {
        shown = choice->GetSelection();
        return std::string("key Down");
    };
    auto moved = [&] { return choice->GetSelection() != shown; };
    ASSERT_TRUE(Steps({DialogStep([&] { return EditorHasKeys(); }, down), DialogStep(moved, down), DialogStep(moved, "key Return")},
                      [&] { return !grid->GetEditorField(); }));
    cell.BindToGridCell(database, 1, 5, 1);
    EXPECT_EQ(cell.GetPropertyConst().GetListIndex(), 1) << Plain(1, 5);
    const size_t steps = grid->GetModel().GetUndoManager().GetUndoCount();
    EXPECT_EQ(steps, 1u);
    ASSERT_TRUE(Input("key ctrl+z", [&] {
        CCellLocator undone;
        undone.BindToGridCell(database, 1, 5, 1);
        return !undone.GetPropertyConst().HasValueResolved() || undone.GetPropertyConst().GetListIndex() != 1;
    }));
}

TEST_F(GridWindow, AClickedCellGoesIntoTheFormulaBeingTyped)
{
    // A formula typed into the first row's number cell takes two clicked cells' references.
    ASSERT_TRUE(ClickCellThen(0, 1, "type =", [&] { return EditorOpen(); }));
    const wxPoint third = CellPoint(2, 1), fourth = CellPoint(3, 1);
    ASSERT_TRUE(Steps({DialogStep([&] { return EditorShows("="); }, PointerMoveTo(third)), DialogStep(PointerIsAt(third), "click 1"),
                       DialogStep([&] { return grid->GetModel().highlightedCells.size() == 1 && EditorHasKeys(); }, "type +"),
                       DialogStep([&] { return EditorShows("+"); }, PointerMoveTo(fourth)), DialogStep(PointerIsAt(fourth), "click 1")},
                      [&] { return grid->GetModel().highlightedCells.size() == 2; }));
    EXPECT_TRUE(CursorAt(0, 1)); // the clicks went into the formula, not to the cells
    // Each reference in the editor's text has a colour of its own, the rest the text's.
    {
        const std::string text = grid->GetEditorField()->AsField()->GetTextRef();
        // The colour letter in force at each plain character ('-' before any font command).
        std::string colours;
        char colour = '-';
        for (size_t i = 0; i < text.size() && text[i] != kEndMarker; ++i) {
            if (text[i] == kCmdStart) {
                const size_t close = text.find(kCmdEnd, i);
                if (text.compare(i + 1, 1, "F") == 0)
                    colour = FontCmdGetColorLetter(text.substr(i, close - i + 1));
                i = close;
                continue;
            }
            colours += colour;
        }
        ASSERT_EQ(colours.size(), 6u) << testing::PrintToString(text); // =B3+B4
        EXPECT_EQ(colours[1], colours[2]);
        EXPECT_NE(colours[1], colours[0]);
        EXPECT_NE(colours[4], colours[1]);
        EXPECT_EQ(colours[3], colours[0]);
        EXPECT_EQ(colours[4], colours[5]);
    }
    Screenshot("KV_GRID_SHOT_FORMULA");
    ASSERT_TRUE(Input("key Return", [&] { return !grid->GetEditorField(); }));
    // The cell keeps the formula (its references R1C1, shown here as A1) and shows its result.
    CCellLocator cell;
    ASSERT_TRUE(grid->GetModel().BindCell(cell, 1, 2));
    CCellLink link;
    grid->GetModel().BindCellLink(1, 2, link);
    std::string formula;
    ASSERT_TRUE(link.Translate(cell.GetPropertyConst().GetFormulaText(), formula));
    StripCommandRuns(formula);
    EXPECT_EQ(formula, "=B3+B4");
    EXPECT_EQ(grid->GetModel().GetCellValueText(1, 2), "21");
    EXPECT_TRUE(grid->GetModel().highlightedCells.empty());
}

TEST_F(GridWindow, ADraggedBlockMovesAndUndoPutsItBack)
{
    InstallWxClipboard();
    const std::string first = Plain(1, 1), second = Plain(2, 1), eleventh = Plain(11, 1);
    ASSERT_TRUE(Input(DragGesture(CellPoint(0, 0), CellPoint(1, 0)),
                      [&] { return grid->GetSelectedBlocks().begin() != grid->GetSelectedBlocks().end(); }));
    // Pressed inside the selection, the block is dragged ten rows down.
    ASSERT_TRUE(Input(DragGesture(CellPoint(0, 0), CellPoint(10, 0)),
                      [&] { return Plain(11, 1) == first; }))
        << Plain(11, 1);
    EXPECT_EQ(Plain(12, 1), second);
    EXPECT_EQ(Plain(1, 1), "");
    EXPECT_EQ(Plain(2, 1), "");
    Screenshot("KV_GRID_SHOT_MOVED");
    ASSERT_TRUE(Input("key ctrl+z", [&] { return Plain(1, 1) == first; }));
    EXPECT_EQ(Plain(11, 1), eleventh);
}

TEST_F(GridWindow, HeaderDragsMoveRecordsAndColumns)
{
    const std::string first = Text(1, 1), second = Text(2, 1), third = Text(3, 1);
    const wxPoint from = RowLabelPoint(0);
    const wxPoint to = RowLabelPoint(2) + wxPoint(0, grid->GetRowSize(2) / 2 - 2);
    ASSERT_TRUE(Input(DragGesture(from, to), [&] { return Text(1, 1) != first; }));
    EXPECT_EQ((std::vector<std::string>{Text(1, 1), Text(2, 1), Text(3, 1)}), (std::vector<std::string>{second, third, first}));
    EXPECT_EQ(grid->GetRowPos(0), 0); // the grid keeps no order of its own

    // The first column dragged onto the third lands after it.
    auto caption = [&](int column) { return database->GetColumn(database->ColumnIndexFromGridColumn(column))->GetCaption(); };
    ASSERT_TRUE(Input(DragGesture(ColumnLabelPoint(0), ColumnLabelPoint(2) + wxPoint(20, 0)),
                      [&] { return caption(1) != "Name"; }));
    EXPECT_EQ((std::vector<std::string>{caption(1), caption(2), caption(3), caption(4)}),
              (std::vector<std::string>{"Number", "Date", "Name", "Done"}));
    EXPECT_EQ(grid->GetColLabelValue(2), "Name");
}

TEST_F(GridWindow, ChangesMadeElsewhereReachTheGrid)
{
    database->AddRecords(2, false);
    CCellLocator cell;
    cell.BindToGridCell(database, 1, 1, 1);
    cell.SetTextValue("changed elsewhere");
    ASSERT_TRUE(RunEventsUntil([&] { return grid->GetNumberRows() == 32; }));
    EXPECT_EQ(grid->GetTable()->GetValue(0, 0), "changed elsewhere");
    delete database->RemoveRecordByCell(database->GetRecordCellIndex(0), false, false);
    EXPECT_TRUE(RunEventsUntil([&] { return grid->GetNumberRows() == 31; }));
}

TEST_F(GridWindow, APictureIsScaledToTheCellHeight)
{
    CColumnData* pictures = database->AddColumn(FK_IMAGE, "Picture", false);
    ASSERT_NE(pictures, nullptr);
    // A red picture of 200 x 100.
    wxImage red(200, 100);
    red.SetRGB(wxRect(0, 0, 200, 100), 255, 0, 0);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxMemoryOutputStream out;
    ASSERT_TRUE(red.SaveFile(out, wxBITMAP_TYPE_PNG));
    std::vector<BYTE> bytes(out.GetSize());
    out.CopyTo(bytes.data(), bytes.size());
    CCompressedImage picture;
    picture.SetBytes(bytes, CCompressedImage::CI_PNG);
    CCellLocator cell;
    cell.BindToGridCell(database, 1, 5, 1);
    CCellProperty property(cell.GetPropertyConst());
    property.SetImage(picture, true);
    ASSERT_TRUE(cell.SetProperty(property, MERGE_ASSIGN));
    pictures->SetWidth(150);
    grid->RefreshGrid();
    ASSERT_TRUE(WaitForUiQuiet(std::chrono::seconds(3)));
    // The cell, without its grid lines: red over twice its height by its height, placed by the
    // cell's alignment, never stretched to the cell's width.
    const wxRect rect = grid->CellToRect(0, 4);
    const wxPoint corner = grid->GetGridWindow()->ClientToScreen(rect.GetTopLeft());
    const wxImage shown = CaptureScreen(wxRect(corner, wxSize(rect.width - 1, rect.height - 1)));
    ASSERT_TRUE(shown.IsOk());
    SaveCaptureIfAsked(shown, "KV_GRID_SHOT_PICTURE");
    const int h = rect.height - 1;
    EXPECT_NEAR(CountColour(shown, *wxRED, 40), 2 * h * h, h * h / 4) << rect.width << "x" << rect.height;
    EXPECT_EQ(CountColour(shown.GetSubImage(wxRect(0, 0, 1, h)), *wxRED, 40) +
                  CountColour(shown.GetSubImage(wxRect(shown.GetWidth() - 1, 0, 1, h)), *wxRED, 40),
              0);
}

TEST_F(GridWindow, ARightClickShowsTheDatabasesContextMenuAtThePointer)
{
    MenuAnswer menus;
    ElementsHost().contextMenu.Install(&menus);
    const wxPoint cell = CellPoint(2, 1);
    const bool shown = Steps(ClickAtScreen(cell, "click 3"), [&] { return menus.shown > 0; });
    ElementsHost().contextMenu.Uninstall();
    ASSERT_TRUE(shown);
    EXPECT_NEAR(menus.shownAt.x, cell.x, 1);
    EXPECT_NEAR(menus.shownAt.y, cell.y, 1);
}

TEST_F(GridWindow, AReadOnlyDatabaseRefusesTypingAndKeepsItsWidths)
{
    database->SetAttributesRaw(database->GetAttributes() | Attr::ReadOnly);
    const std::string before = Text(1, 1);
    ASSERT_TRUE(ClickCellThen(0, 0, "key a", [&] { return grid->GetBeepCount() == 1; }));
    ASSERT_TRUE(Input("key Return key Down", [&] { return true; }));
    EXPECT_EQ(grid->GetBeepCount(), 1); // Enter does nothing there, Down moves as usual
    EXPECT_EQ(database->GetRecordCount(), 30);
    EXPECT_EQ(Text(1, 1), before);

    // A dragged width stays the grid's own: not stored, kept while the window changes size.
    const int width = grid->GetColSize(0);
    const wxPoint edge = ColumnLabelPoint(0, -1);
    ASSERT_TRUE(Input(DragGesture(edge, edge + wxPoint(50, 0)), [&] { return grid->GetColSize(0) > width + 30; }));
    EXPECT_LT(database->GetColumn(database->ColumnIndexFromGridColumn(1))->GetWidth(), 0);
    const int dragged = grid->GetColSize(0);
    grid->GetParent()->SetSize(wxSize(700, 450));
    RunEventsFor(300);
    EXPECT_EQ(grid->GetColSize(0), dragged);
}

TEST_F(GridWindow, FormulaResultsShowAndFollowASortByTheHeader)
{
    // Each record doubles its number and keeps a running total of the numbers; the grid is
    // opened on the stored formulas.
    ASSERT_NE(database->AddColumn(FK_NUMERIC, "Double", false), nullptr);
    ASSERT_NE(database->AddColumn(FK_NUMERIC, "Running", false), nullptr);
    for (int row = 1; row <= 30; ++row) {
        CCellLocator twice, running;
        twice.BindToGridCell(database, row, 5, 1);
        running.BindToGridCell(database, row, 6, 1);
        twice.SetTextValue("=RC[-3]*2");
        running.SetTextValue(row == 1 ? "=RC[-4]" : "=R[-1]C+RC[-4]");
    }
    OpenGrid();
    ASSERT_TRUE(WaitUntilPlaced(grid));
    auto shown = [&](int row, int column) { return std::string(grid->GetTable()->GetValue(row - 1, column - 1).utf8_str()); };
    // Records take their cells along when sorted, so a total restarts where the record with the
    // first formula went, and reads #REF! above it (row 0).
    auto formula = [&](int row) {
        CCellLocator cell;
        cell.BindToGridCell(database, row, 6, 0);
        return cell.GetText();
    };
    auto resultsFollowNumbers = [&] {
        long total = -1;
        for (int row = 1; row <= 30; ++row) {
            const long number = std::stol(Text(row, 2));
            if (formula(row) == "=RC[-4]")
                total = number;
            else if (total >= 0)
                total += number;
            if (shown(row, 5) != std::to_string(2 * number) || shown(row, 6) != (total < 0 ? "#REF!" : std::to_string(total)))
                return false;
        }
        return true;
    };
    EXPECT_EQ(shown(1, 5), "6");
    EXPECT_EQ(shown(30, 6), std::to_string(3 * 30 * 31 / 2));
    EXPECT_TRUE(resultsFollowNumbers());
    CCellLocator source;
    source.BindToGridCell(database, 2, 6, 0);
    EXPECT_EQ(grid->GetCellSourceText(source), "=R[-1]C+RC[-4]");
    Screenshot("KV_GRID_SHOT_FORMULAS");

    // Sorting by the names reorders the records; the results follow their new rows.
    const wxPoint header = ColumnLabelPoint(0);
    ASSERT_TRUE(Steps(ClickAtScreen(header, "click --repeat 2 --delay 80 1"), [&] { return Text(1, 1) == "Name A26"; }));
    EXPECT_TRUE(RunEventsUntil(resultsFollowNumbers)) << shown(1, 5) << " " << shown(1, 6);
    ASSERT_NE(formula(1), "=RC[-4]"); // the first formula moved down

    // A number typed into a cell changes its dependants, not the rest of the sheet.
    int restart = 1;
    while (restart <= 30 && formula(restart) != "=RC[-4]")
        ++restart;
    ASSERT_TRUE(grid->GetModel().CommitTypedText(1, 2, "1000"));
    EXPECT_EQ(shown(1, 5), "2000");
    EXPECT_TRUE(resultsFollowNumbers());
    // Its double and the restart - 1 totals above the restart.
    EXPECT_EQ(grid->GetModel().GetFormulaSheet().GetEngine().GetLastRunCount(), restart);
    Screenshot("KV_GRID_SHOT_FORMULAS_SORTED");
}

} // namespace

TEST_F(GridWindow, CopyFormulaAsksHowManyCellsBelowGetTheFormula)
{
    Command(1495); // no formula in the current cell
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "Please select cell containing a formula first.");
    ASSERT_TRUE(grid->GetModel().CommitTypedText(1, 2, "=B2+1"));
    EXPECT_TRUE(Enabled(1495));
    ASSERT_TRUE(Steps(ClickAtScreen(CellPoint(0, 1)), [&] { return CursorAt(0, 1); }));
    // The count dialog runs inside the command: the input types into it.
    grid->CallAfter([this] { Command(1495); });
    ASSERT_TRUE(Steps({DialogStep(TopModalDialogTakesInput, "key ctrl+a"), DialogStep(TopModalDialogTakesInput, "type 3"),
                       DialogStep([] { return FocusedEntryText("Copy Formula") == "3"; },
                                  [] {
                                      SaveWindowIfAsked(TopModalDialog(), "KV_GRID_SHOT_COPY_FORMULA");
                                      return std::string("key Return");
                                  })},
                      [&] { return Formula(4, 2) == "=B5+1"; }))
        << Formula(2, 2) << " " << Formula(4, 2);
    EXPECT_EQ(Formula(2, 2), "=B3+1");
    EXPECT_EQ(Formula(3, 2), "=B4+1");
    EXPECT_EQ(Plain(5, 2), "15");
    ASSERT_TRUE(Input("key ctrl+z", [&] { return Formula(2, 2) == "6"; }));
}

TEST_F(GridWindow, CtrlPlusMinusAndZeroZoomTheDisplayOnly)
{
    const int width = grid->GetColSize(0), height = grid->GetDefaultRowSize();
    const int stored = grid->GetModel().GetColumnWidth(1);
    // Each key once the zoom has followed the one before.
    int zoom = 0;
    auto key = [&](const char* keys) {
        return [&zoom, this, keys] {
            zoom = grid->GetZoom();
            return std::string("key ") + keys;
        };
    };
    auto zoomed = [&] { return grid->GetZoom() != zoom; };
    std::vector<DialogStep> steps = ClickAtScreen(CellPoint(0, 0));
    steps.emplace_back([&] { return CursorAt(0, 0) && GridHasKeys(); }, key("ctrl+plus"));
    steps.emplace_back(zoomed, key("ctrl+plus"));
    ASSERT_TRUE(Steps(std::move(steps), [&] { return grid->GetZoom() == 121; }));
    EXPECT_EQ(grid->GetColSize(0), stored * 121 / 100);
    EXPECT_EQ(grid->GetDefaultRowSize(), height * 121 / 100);
    EXPECT_EQ(grid->GetModel().GetColumnWidth(1), stored); // the database keeps its width
    Screenshot("KV_GRID_SHOT_ZOOM");
    ASSERT_TRUE(Steps({DialogStep(key("ctrl+minus")), DialogStep(zoomed, key("ctrl+minus")), DialogStep(zoomed, key("ctrl+minus"))},
                      [&] { return grid->GetZoom() == 90; }));
    ASSERT_TRUE(Input("key ctrl+0", [&] { return grid->GetZoom() == 100; }));
    EXPECT_EQ(grid->GetColSize(0), width);
    EXPECT_TRUE(Enabled(1328) && Enabled(1329) && Enabled(1330) && Enabled(1334));
}

TEST_F(GridWindow, GridPropertiesHideLinesAndHeadersAndReadOnlyProtectsTheDatabase)
{
    // The dialog's OK with nothing changed keeps the grid as it is.
    grid->CallAfter([this] { Command(1334); });
    ASSERT_TRUE(Steps({DialogStep(TopModalDialogTakesInput,
                                  [] {
                                      SaveWindowIfAsked(TopModalDialog(), "KV_GRID_SHOT_PROPERTIES_DIALOG");
                                      return std::string("key Return");
                                  })},
                      [&] { return !TopModalDialog(); }));
    EXPECT_GT(grid->GetRowLabelSize(), 0);
    CGridDisplayProperties properties = grid->GetDisplayProperties();
    properties.rowHeaders = false;
    properties.horizontalLines = false;
    grid->SetDisplayProperties(properties);
    RunEventsFor(100);
    EXPECT_EQ(grid->GetRowLabelSize(), 0);
    EXPECT_EQ(grid->GetRowGridLinePen(0), *wxTRANSPARENT_PEN);
    EXPECT_NE(grid->GetColGridLinePen(0), *wxTRANSPARENT_PEN);
    Screenshot("KV_GRID_SHOT_PROPERTIES");

    // Read Only flips the database's own protection; typing then beeps.
    bool checked = true;
    ASSERT_TRUE(Enabled(126, &checked));
    EXPECT_FALSE(checked);
    Command(126);
    EXPECT_TRUE(database->IsReadOnly(false));
    ASSERT_TRUE(Enabled(126, &checked));
    EXPECT_TRUE(checked);
    EXPECT_FALSE(Enabled(ID_BOLD));
    ASSERT_TRUE(ClickCellThen(0, 0, "key a", [&] { return grid->GetBeepCount() == 1; }));
    Command(126);
    EXPECT_FALSE(database->IsReadOnly(false));
}

TEST_F(GridWindow, ADamagedBlockOnTheDesktopsClipboardChangesNothing)
{
    InstallWxClipboard();
    const CClipFormats& formats = ClipFormats();
    auto source = std::make_unique<COleDataSource>();
    source->CacheGlobalData(formats.element, {0xFF, 0xFF, 0x00, 0x01, 0x42, 0x42, 0x42});
    PutItemTypeOnDataSource(*source, ET_DATABASE);
    PutArchiveVersionOnSource(*source, 50);
    ASSERT_TRUE(COleDataSource::SetClipboard(std::move(source)));
    const std::string before = Text(1, 1);
    const size_t steps = grid->GetModel().GetUndoManager().GetUndoCount();
    const int beeps = grid->GetBeepCount();
    Command(ID_EDIT_PASTE);
    EXPECT_EQ(Text(1, 1), before);
    EXPECT_EQ(grid->GetModel().GetUndoManager().GetUndoCount(), steps);
    EXPECT_EQ(grid->GetBeepCount(), beeps + 1);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "The cells on the Clipboard are damaged: nothing was pasted.");
}

TEST_F(GridWindow, AnImageCellsPictureGoesToTheClipboardAsABitmapAndComesBack)
{
    InstallWxClipboard();
    ASSERT_NE(database->AddColumn(FK_IMAGE, "Picture", false), nullptr);
    grid->RefreshGrid();
    RunEventsFor(100);
    ASSERT_TRUE(Steps(ClickAtScreen(CellPoint(0, 4)), [&] { return CursorAt(0, 4); }));
    EXPECT_TRUE(Enabled(1494));
    // A green bitmap on the clipboard, no text beside it.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxImage green(40, 30);
    green.SetRGB(wxRect(0, 0, 40, 30), 0, 200, 0);
    {
        wxClipboardLocker locker;
        ASSERT_TRUE(wxTheClipboard->SetData(new wxBitmapDataObject(wxBitmap(green))));
    }
    Command(ID_EDIT_PASTE);
    CCellLocator cell;
    ASSERT_TRUE(grid->GetModel().BindCell(cell, 1, 5));
    ASSERT_EQ(cell.GetPropertyConst().GetValueType(), CVT_IMAGE);
    EXPECT_EQ(cell.GetPropertyConst().GetImage().GetPixelSize().cx, 40);
    // Copied, the cell's picture goes with the cells.
    {
        wxClipboardLocker locker;
        wxTheClipboard->Clear();
    }
    Command(ID_EDIT_COPY);
    wxClipboardLocker locker;
    EXPECT_TRUE(wxTheClipboard->IsSupported(wxDF_BITMAP));
    EXPECT_TRUE(wxTheClipboard->IsSupported(wxDataFormat("Korvane Grid Cells")));
}

TEST_F(GridWindow, AFormulaTypedWithItsReferencesKeepsEveryCharacter)
{
    ASSERT_TRUE(ClickCellThen(0, 1, "type --delay 80 =B2*2", [&] { return EditorOpen(); }));
    ASSERT_TRUE(RunEventsUntil([&] { return grid->GetModel().highlightedCells.size() == 1; }));
    {
        std::string text = grid->GetEditorField()->AsField()->GetTextRef();
        StripCommandRuns(text);
        EXPECT_EQ(text.substr(0, 5), "=B2*2") << testing::PrintToString(grid->GetEditorField()->AsField()->GetTextRef());
    }
    ASSERT_TRUE(Input("key Return", [&] { return !grid->GetEditorField(); }));
    EXPECT_EQ(Formula(1, 2), "=B2*2");
    EXPECT_EQ(grid->GetModel().GetCellValueText(1, 2), "12");
}

TEST_F(GridWindow, ImportImagesFillsTheImageColumnFromTheFilesChosen)
{
    ASSERT_NE(database->AddColumn(FK_IMAGE, "Picture", false), nullptr);
    grid->RefreshGrid();
    RunEventsFor(100);
    // A picture file of 24 x 16.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    const std::string path = testing::TempDir() + "kv_grid_import_" + std::to_string(::getpid()) + ".png";
    wxImage blue(24, 16);
    blue.SetRGB(wxRect(0, 0, 24, 16), 0, 0, 220);
    ASSERT_TRUE(blue.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG));
    ASSERT_TRUE(Steps(ClickAtScreen(CellPoint(1, 4)), [&] { return CursorAt(1, 4); }));
    ASSERT_TRUE(Enabled(1494));
    // The file dialog runs inside the command: a typed path and Enter choose the file.
    grid->CallAfter([this] { Command(1494); });
    CCellLocator cell;
    // The toolkit's file chooser is no dialog of wx: its caption has the keyboard.
    auto chooser = [] { return FocusedWindowName() == "Import Images"; };
    const bool imported = Steps({DialogStep(chooser, "type --delay 30 '" + path + "'"),
                                 DialogStep([&] { return chooser() && FocusedEntryText("Import Images") == path; },
                                            "key Return")},
                                [&] {
        return grid->GetModel().BindCell(cell, 2, 5) && cell.GetPropertyConst().GetValueType() == CVT_IMAGE;
    });
    std::remove(path.c_str());
    ASSERT_TRUE(imported);
    EXPECT_EQ(cell.GetPropertyConst().GetImage().GetPixelSize().cx, 24);
    EXPECT_EQ(cell.GetPropertyConst().GetImage().GetKind(), CCompressedImage::CI_PNG);
    EXPECT_TRUE(messages.empty() || messages.back() != "Some images were not imported.");
}
