// The database wizard's constructor page under X with real input: the field grid's hint follows
// the cell being edited, a click on a cell edits it at once, Delete Field and Next refuse without
// rows, and the buttons follow the pages' rules.
#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <wx/grid.h>
#include <wx/stattext.h>

#include "foundation/Threads.h"
#include "grid/ui/DBWizardSheet.h"
#include "support/DialogSteps.h"
#include "support/ScreenCapture.h"
#include "support/TestMessageHost.h"
#include "support/WxTestLoop.h"

namespace {

// Runs the sheet while a second thread sends each step's xdotool input once the sheet takes it;
// "" sends nothing.
bool RunSheetSteps(CDBWizardPS& sheet, std::vector<std::function<std::string()>> steps)
{
    // Run returns once the sheet closes, and its result is passed on: false when the sheet was
    // cancelled. The braces build the list the helper takes from this one.
    return RunWithInputSteps(sheet, [&sheet] { return sheet.Run(); }, {steps.begin(), steps.end()});
}

std::string ClickCell(wxGrid* grid, int row, int col)
{
    // The cell's rectangle is used as a position in the grid window without a scroll correction,
    // which holds while the grid is not scrolled.
    const wxRect rect = grid->CellToRect(row, col);
    return ClickAtPoint(grid->GetGridWindow(), wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2));
}

std::string Hint(CDBWizardPS& sheet)
{
    return static_cast<wxStaticText*>(sheet.GetPage(DBW_PAGE_CONSTRUCTOR)->FindWindow(IDC_DBW_HINT))
        ->GetLabel()
        .ToStdString();
}

bool Enabled(CDBWizardPS& sheet, int id) { return sheet.FindWindow(id)->IsEnabled(); }

} // namespace

TEST(DBWizardSheetWindow, ConstructorGridHintsClicksAndRefusals)
{
    // Static, so the context outlives the sheet and its windows; the thread lets go of it in the
    // last line.
    static CGlobalData uiContext;
    SetThreadContext(&uiContext);
    CTestMessageHost host;
    std::vector<std::string> messages;
    // Collects the texts instead of opening a box, which would wait for a click that no step
    // sends.
    host.showMessage = [&](const std::string& text, unsigned) {
        messages.push_back(text);
        return 1;
    };
    CDBWizardPS sheet(nullptr);
    auto* page = static_cast<CDBWizardPP_Constructor*>(sheet.GetPage(DBW_PAGE_CONSTRUCTOR));
    wxGrid* grid = page->GetGrid();
    auto button = [&](int id) { return ClickCentreOf(sheet.FindWindow(id)); };
    // Starting values are the opposite of what is expected, or -1, so a step that did not run
    // makes the checks fail.
    bool startBack = true, editingName = false, editingType = false;
    int currentPage = -1, rowsAfterDelete = -1;
    std::string nameHint, typeHint, hintAfterEdit;
    std::vector<std::string> rowTexts;
    // Each step first reads the state left by the previous input, then returns the next input. The
    // type hint, for example, is read in the step after the click on the type cell. The checks
    // come after the sheet has closed.
    const std::vector<std::function<std::string()>> steps = {
        [&] {
            startBack = Enabled(sheet, wxID_BACKWARD);
            return button(wxID_FORWARD);
        },
        [&] { return button(wxID_FORWARD); }, // the constructor, the default way
        [&] { return ClickCentreOf(page->FindWindow(IDC_DBW_ADD)); },
        [&] {
            nameHint = Hint(sheet);
            editingName = grid->IsCellEditControlEnabled() && grid->GetGridCursorCol() == 0;
            return std::string("type --delay 40 Title");
        },
        [&] { return ClickCell(grid, 0, 1); },
        [&] {
            typeHint = Hint(sheet);
            // No type is picked before Return closes the editor, so the row keeps the preset type
            // Text.
            editingType = grid->IsCellEditControlEnabled() && grid->GetGridCursorCol() == 1;
            SaveCaptureIfAsked(CaptureScreen(wxRect(sheet.GetScreenPosition(), sheet.GetSize())),
                               "KV_DBWIZARD_SHOT_CONSTRUCTOR");
            return std::string("key Return");
        },
        [&] {
            // The rows are copied now because the click returned by this step deletes the only
            // one.
            hintAfterEdit = Hint(sheet);
            for (const CFieldRow& row : sheet.GetModel().GetRows())
                rowTexts.push_back(row.name + "|" + row.type);
            return ClickCentreOf(page->FindWindow(IDC_DBW_REMOVE));
        },
        [&] {
            rowsAfterDelete = grid->GetNumberRows();
            // The grid is empty by now. This click brings the first message and Next in the
            // following step the second, which fixes their order in the list.
            return ClickCentreOf(page->FindWindow(IDC_DBW_REMOVE));
        },
        [&] { return button(wxID_FORWARD); },
        [&] {
            auto* shown = dynamic_cast<CDBWizardPP*>(sheet.GetCurrentPage());
            currentPage = shown ? shown->GetPageNumber() : -1;
            return button(wxID_CANCEL);
        },
    };
    EXPECT_FALSE(RunSheetSteps(sheet, steps));
    EXPECT_FALSE(startBack);
    EXPECT_EQ(nameHint, "Please enter field name");
    EXPECT_TRUE(editingName);
    EXPECT_EQ(typeHint, "Please select field type");
    EXPECT_TRUE(editingType) << "a click edits the cell at once";
    EXPECT_EQ(hintAfterEdit, "");
    EXPECT_EQ(rowTexts, std::vector<std::string>{"Title|Text"});
    EXPECT_EQ(rowsAfterDelete, 0);
    EXPECT_EQ(messages, (std::vector<std::string>{"Please select a Field from the list first.", "Please add Fields first."}));
    EXPECT_EQ(currentPage, DBW_PAGE_CONSTRUCTOR);
    // Lets pending window events run while the thread still has its context.
    RunEventsFor(100);
    SetThreadContext(nullptr);
}
