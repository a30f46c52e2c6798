// The formula wizard under X with real input: a function picked by category and keys, values typed
// for its parameters, Back and Next keeping them, the range picker's block chosen by a mouse drag,
// a function without parameters, and Finish giving the formula text.
#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <wx/bmpbuttn.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "database/CellLocator.h"
#include "database/DatabaseData.h"
#include "database/RecordData.h"
#include "elements/ElementsHost.h"
#include "foundation/DateUtil.h"
#include "foundation/Threads.h"
#include "grid/FormulaValue.h"
#include "grid/ui/FormulaWizard.h"
#include "grid/ui/STGridView.h"
#include "support/DialogSteps.h"
#include "support/ScreenCapture.h"
#include "support/TestMessageHost.h"
#include "support/WxTestLoop.h"
#include "topics/CollData.h"
#include "topics/ElementFactory.h"
#include "document/DocData.h"
#include "forms/FieldData.h"
#include "forms/FormData.h"
#include "support/ElementHosts.h"

namespace {

// Drives the wizard with xdotool input and checks the formula text that comes out. The fixture
// builds a root collection holding one database of three numeric columns and six records, and
// makes it the current element. A test lists its steps first, and those steps run while the
// wizard's Run is in progress, so what they see is kept in locals captured by reference and
// compared after the run. Choose and TypeInto add waiting steps, on focus, selection or text, so
// that input does not outrun the window. TearDown takes the shared state down again in a fixed
// order.
class RootAnswer : public IElementHost
{
public:
    CTestRootFile root;
};

// Runs the wizard while a second thread sends each step's xdotool input once the wizard takes it
// (as RunDialogSteps does for dialogs); a step answering "" sends nothing.
bool RunWithSteps(wxWindow& anchor, const std::function<bool()>& run, std::vector<DialogStep> steps)
{
    return RunWithInputSteps(anchor, run, std::move(steps));
}

// The wizard serves as its own anchor window. The steps are taken by value, so a caller may pass
// its vector without giving it up.
bool RunWizardSteps(CFormulaWizardPS& wizard, std::vector<DialogStep> steps)
{
    return RunWithSteps(wizard, [&] { return wizard.Run(); }, std::move(steps));
}

std::string Text(wxTextCtrl* box) { return box->GetValue().ToStdString(); }

class FormulaWizardWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        // Static, so the thread context's pointer stays good from SetUp until TearDown clears it.
        static CGlobalData uiContext;
        SetThreadContext(&uiContext);
        RegisterDocumentModel();
        RegisterForms();
        RegisterDatabases();
        SetDateTimeSettings(BuildDateTimeSettings("m/d/yyyy", "dddd, mmmm dd, yyyy", 0, "/", false, false, "AM", "PM", ":"));
        // Installed by address before the root exists; m_host gets its root a few lines down and
        // has to live until Uninstall.
        ElementsHost().application.Install(&m_host);
        // Messages are recorded and answered with 1, which lets a test compare the exact texts or
        // check that none came.
        m_messages.showMessage = [this](const std::string& text, unsigned) {
            messages.push_back(text);
            return 1;
        };
        m_root = std::make_unique<CCollectionData>();
        m_host.root = m_root.get();
        // The fixture keeps a plain pointer: once appended, the database is reached through the
        // root, and TearDown resets the root without deleting the database separately.
        database = static_cast<CDatabaseData*>(CreateElementOfType(ET_DATABASE));
        database->SetCaption("Numbers");
        database->SetGridFlag(true);
        ASSERT_GE(m_root->AppendChild(database), 0);
        for (const char* caption : {"A", "B", "C"})
            ASSERT_NE(database->AddColumn(FK_NUMERIC, caption, false), nullptr);
        database->AddRecords(6, false);
        // Rows and columns count from 1 here, and a value names its own place: row 4, column 2
        // holds 4 * 10 + 2 = 42. The picker test reads that same cell as (3, 1), because wxGrid
        // counts from 0.
        for (int row = 1; row <= 6; ++row)
            for (int column = 1; column <= 3; ++column) {
                CCellLocator cell;
                cell.BindToGridCell(database, row, column, 1);
                cell.SetTextValue(std::to_string(row * 10 + column));
            }
        CElementData::CurrentElement = database;
    }
    void TearDown() override
    {
        // The static pointer is cleared before the root goes, so it is not left pointing at a
        // destroyed database. Pending events then run while the elements still exist, and the host
        // is uninstalled after the root is gone.
        CElementData::CurrentElement = nullptr;
        RunEventsFor(100);
        m_root.reset();
        ElementsHost().application.Uninstall();
        SetThreadContext(nullptr);
    }

    // Picks the function: a click on the first category, Down to the wanted one, a click on the
    // first function, Down to the wanted one.
    // Each list's keys once it has the focus, and the next click once they have moved its choice.
    static std::vector<DialogStep> Choose(CFormulaWizardPS& wizard, int category, int function)
    {
        // The steps copy this page pointer and use it later, so the wizard must outlive the
        // returned vector. Indexes count from 0: Choose(wizard, 1, 3) presses Down once in the
        // categories and three times in the functions. The last step sends nothing; it holds back
        // whatever the caller appends until the function is really selected.
        auto* page = wizard.GetSelectPage();
        // A count of 0 gives an empty string, meaning no input, since the click has already chosen
        // the first entry. A count of 3 gives "key --delay 80 Down Down Down ".
        auto keys = [](int count) { return count ? "key --delay 80 " + Repeat("Down ", count) : std::string(); };
        auto focused = [](wxWindow* list) { return [list] { return wxWindow::FindFocus() == list; }; };
        auto chosen = [](wxListBox* list, int index) { return [list, index] { return list->GetSelection() == index; }; };
        return {
            DialogStep([=] { return ClickAtPoint(page->GetCategories(), wxPoint(20, 8)); }),
            DialogStep(focused(page->GetCategories()), keys(category)),
            DialogStep(chosen(page->GetCategories(), category),
                       [=] { return ClickAtPoint(page->GetFunctions(), wxPoint(20, 8)); }),
            DialogStep(focused(page->GetFunctions()), keys(function)),
            DialogStep(chosen(page->GetFunctions(), function), [] { return std::string(); }),
        };
    }
    static std::string Repeat(const std::string& words, int count)
    {
        std::string out;
        for (int i = 0; i < count; ++i)
            out += words;
        return out;
    }
    // Callers use this inside a step, so the button's place is measured when the click is due.
    // wxID_FORWARD is Next on the first page and Finish on the second.
    static std::string Button(CFormulaWizardPS& wizard, int id) { return ClickCentreOf(wizard.FindWindow(id)); }
    // Steps that click the box (found when the step's turn comes, after first), type the text over
    // its own once it has the focus, and wait until it shows.
    static void TypeInto(std::vector<DialogStep>& steps, std::function<wxTextCtrl*()> box, const std::string& text,
                         std::function<void()> first = {})
    {
        // The box is passed as a function because the parameter rows are made while the wizard
        // runs and may be rebuilt. The optional first call comes before the click, so it sees the
        // rows untouched. With no box the step sends nothing.
        steps.emplace_back([box, first] {
            if (first)
                first();
            return box() ? ClickCentreOf(box()) : std::string();
        });
        // Ctrl+A selects the old text so that typing replaces it. The text stands between single
        // quotes and must not contain one itself.
        steps.emplace_back([box] { return box() && wxWindow::FindFocus() == box(); },
                           "key ctrl+a type --delay 40 '" + text + "'");
        // Sends nothing, but keeps the next step, often a click on Next, from coming before the
        // last character has arrived.
        steps.emplace_back([box, text] { return box() && Text(box()) == text; }, [] { return std::string(); });
    }
    void Screenshot(wxWindow* window, const char* variable)
    {
        // The pixels are taken from the screen within the window's rectangle, so the window has to
        // be showing at that moment.
        const wxRect rect(window->GetScreenPosition(), window->GetSize());
        SaveCaptureIfAsked(CaptureScreen(rect), variable);
    }

    // Valid from SetUp until TearDown resets the root; tests use it but do not delete it.
    CDatabaseData* database = nullptr;
    std::vector<std::string> messages;

private:
    RootAnswer m_host;
    CTestMessageHost m_messages;
    std::unique_ptr<CCollectionData> m_root;
};

TEST_F(FormulaWizardWindow, ErfWithBothValuesKeptAcrossBackAndNext)
{
    CFormulaWizardPS wizard(nullptr);
    auto* select = wizard.GetSelectPage();
    auto* params = wizard.GetParamPage();
    std::string description, listed, labels, afterBack;
    std::size_t inputsShown = 0;
    auto steps = Choose(wizard, 1, 3); // "Statistical Functions", "ERF(L[, U]) "
    // The list and description are read before the returned click on Next leaves this page.
    steps.push_back([&] {
        listed = select->GetFunctions()->GetStringSelection().ToStdString();
        description = Text(select->GetDescription());
        Screenshot(&wizard, "KV_FORMULA_WIZARD_SHOT_SELECT");
        return Button(wizard, wxID_FORWARD);
    });
    TypeInto(steps, [&] { return params->GetInputs()[0]; }, "0.35", [&] {
        inputsShown = params->GetInputs().size();
        // The lookup by id yields a single label although ERF has two rows; the expected "L" is
        // the first row's.
        labels = static_cast<wxStaticText*>(wizard.FindWindow(IDC_FW_LABEL))->GetLabel().ToStdString();
    });
    TypeInto(steps, [&] { return params->GetInputs()[1]; }, "0.89");
    steps.push_back([&] {
        Screenshot(&wizard, "KV_FORMULA_WIZARD_SHOT_PARAMS");
        return Button(wizard, wxID_BACKWARD);
    });
    // Next is pressed again with the same function still selected, which is the case where the
    // typed values have to survive.
    steps.push_back([&] { return Button(wizard, wxID_FORWARD); });
    steps.push_back([&] {
        // Joining both boxes with a bar lets one comparison show which value was lost: "|0.89"
        // would mean the first.
        afterBack = Text(params->GetInputs()[0]) + "|" + Text(params->GetInputs()[1]);
        return Button(wizard, wxID_FORWARD); // Finish
    });
    ASSERT_TRUE(RunWizardSteps(wizard, steps));
    EXPECT_EQ(listed, "ERF(L[, U]) ");
    EXPECT_EQ(description, "  This function returns the error function integrated between L and U. ");
    EXPECT_EQ(inputsShown, 2u);
    EXPECT_EQ(labels, "L");
    EXPECT_EQ(afterBack, "0.35|0.89");
    EXPECT_EQ(params->GetParameterNames(), (std::vector<std::string>{"L", "U"}));
    EXPECT_EQ(wizard.GetFunctionName(), "ERF");
    EXPECT_EQ(wizard.GetFormulaText(), "ERF (0.35,0.89)");
    // The values given evaluate to the catalogue's result.
    struct : IFormulaCallContext {
        // The context has to supply a clock and a random number; fixed zeros keep the call
        // repeatable.
        double Now() const override { return 0; }
        double Random() const override { return 0; }
    } context;
    const CFormulaValue args[] = {CFormulaValue::Number(0.35), CFormulaValue::Number(0.89)};
    // erf(0.89) is about 0.79184 and erf(0.35) about 0.37938; their difference, 0.41246, lies
    // within 5e-5 of 0.4125.
    EXPECT_NEAR(FindFormulaFunction(wizard.GetFunctionName())->body(std::span<const CFormulaValue>(args), context).GetNumber(), 0.4125, 5e-5);
}

TEST_F(FormulaWizardWindow, RangePickerBlockByMouse)
{
    // A current record stands for its database.
    CElementData::CurrentElement = database->GetRecord(0);
    ASSERT_NE(CElementData::CurrentElement, nullptr);
    CFormulaWizardPS wizard(nullptr);
    auto* params = wizard.GetParamPage();
    // Null until the picker has opened and a step has found it; the later steps share the pointer.
    CdSelectRange* picker = nullptr;
    auto findPicker = [&] {
        picker = dynamic_cast<CdSelectRange*>(wxWindow::FindWindowById(IDD_SELECT_RANGE));
        return picker;
    };
    // Gives the screen point at the middle of a cell counted from 0. It needs a found picker, and
    // a grid that is not scrolled, as CellToRect answers in unscrolled coordinates.
    auto cellPoint = [&](int row, int column) {
        wxGrid* grid = picker->GetGrid();
        const wxRect rect = grid->CellToRect(row, column);
        return grid->GetGridWindow()->ClientToScreen(wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2));
    };
    std::string shownCell;
    int pickerRows = 0;
    auto steps = Choose(wizard, 0, 35); // "SUM(...) "
    steps.push_back([&] { return Button(wizard, wxID_FORWARD); });
    steps.push_back([&] { return ClickCentreOf(params->GetRangeButtons()[0]); });
    // Without a picker nothing is sent and pickerRows stays 0, so the checks after the run fail
    // instead of a null pointer being used. The drag covers rows 0 to 3 and columns 0 to 1, which
    // the wizard writes as A1..B4.
    steps.push_back([&] {
        if (!findPicker())
            return std::string();
        pickerRows = picker->GetGrid()->GetNumberRows();
        shownCell = picker->GetGrid()->GetCellValue(3, 1).ToStdString();
        return DragGesture(cellPoint(0, 0), cellPoint(3, 1));
    });
    steps.push_back([&] {
        if (picker)
            Screenshot(picker, "KV_FORMULA_WIZARD_SHOT_PICKER");
        return picker ? ClickCentreOf(picker->FindWindow(IDC_FW_OK)) : std::string();
    });
    std::string picked;
    // Runs after the picker's OK, so the box already holds the block; the click returned here is
    // Finish.
    steps.push_back([&] {
        picked = Text(params->GetInputs()[0]);
        return Button(wizard, wxID_FORWARD);
    });
    ASSERT_TRUE(RunWizardSteps(wizard, steps));
    EXPECT_EQ(pickerRows, 6);
    EXPECT_EQ(shownCell, "42");
    EXPECT_EQ(picked, "A1..B4");
    EXPECT_EQ(wizard.GetFormulaText(), "SUM (A1..B4)");
}

TEST_F(FormulaWizardWindow, FunctionWithoutParametersHasNoRows)
{
    CFormulaWizardPS wizard(nullptr);
    // Starts at 99 so that a step that did not run cannot pass for a function with no rows.
    std::size_t inputs = 99;
    auto steps = Choose(wizard, 0, 25); // "PI()"
    steps.push_back([&] { return Button(wizard, wxID_FORWARD); });
    steps.push_back([&] {
        inputs = wizard.GetParamPage()->GetInputs().size();
        Screenshot(&wizard, "KV_FORMULA_WIZARD_SHOT_PI");
        return Button(wizard, wxID_FORWARD);
    });
    ASSERT_TRUE(RunWizardSteps(wizard, steps));
    EXPECT_EQ(inputs, 0u);
    EXPECT_EQ(wizard.GetFormulaText(), "PI ()");
}

TEST_F(FormulaWizardWindow, AnotherFunctionRebuildsEmptyRows)
{
    CFormulaWizardPS wizard(nullptr);
    auto* params = wizard.GetParamPage();
    std::vector<std::string> names;
    std::string emptied;
    auto steps = Choose(wizard, 0, 4); // "ATAN2(X, Y)"
    steps.push_back([&] { return Button(wizard, wxID_FORWARD); });
    TypeInto(steps, [&] { return params->GetInputs()[0]; }, "1");
    steps.push_back([&] { return Button(wizard, wxID_BACKWARD); });
    // The second choice starts again with a click on the first category, so its key counts do not
    // depend on where ATAN2 left the lists.
    for (auto& step : Choose(wizard, 5, 34)) // "RECEIVED(S, M, I, D, [, B]) "
        steps.push_back(step);
    steps.push_back([&] { return Button(wizard, wxID_FORWARD); });
    // The names and texts are collected before 1000 goes into the third box, I. Five empty boxes
    // give five bars, which also shows that the 1 typed for ATAN2 is gone.
    TypeInto(steps, [&] { return params->GetInputs()[2]; }, "1000", [&] {
        names = params->GetParameterNames();
        for (wxTextCtrl* input : params->GetInputs())
            emptied += Text(input) + "|";
        Screenshot(&wizard, "KV_FORMULA_WIZARD_SHOT_RECEIVED");
    });
    steps.push_back([&] { return Button(wizard, wxID_FORWARD); });
    ASSERT_TRUE(RunWizardSteps(wizard, steps));
    EXPECT_EQ(names, (std::vector<std::string>{"S", "M", "I", "D", "B"}));
    EXPECT_EQ(emptied, "|||||");
    // Empty parameters keep their places: five parameters give four commas, with 1000 between the
    // second and the third.
    EXPECT_EQ(wizard.GetFormulaText(), "RECEIVED (,,1000,,)");
}

// The grid's command: the wizard runs over the grid view and its formula lands in the current
// cell; a read-only grid refuses.
TEST_F(FormulaWizardWindow, InsertFunctionInGridStoresTheFormula)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "kv-formula-" + std::to_string(::getpid()), wxPoint(0, 0), wxSize(500, 300));
    auto* view = new CSTGridView(frame, database);
    frame->Show();
    ASSERT_TRUE(WaitUntilPlaced(frame));
    // Counted from 1, like the BindToGridCell call that reads the result back.
    view->SetCurrentCell(2, 3);

    // The command makes the wizard itself, so the test has no pointer to it and searches the
    // top-level windows afresh at each use. Null means it is not open, and the steps then send
    // nothing.
    auto wizard = [] {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* found = dynamic_cast<CFormulaWizardPS*>(window))
                return found;
        return static_cast<CFormulaWizardPS*>(nullptr);
    };
    // Page 1 opens on the first category's first function, "ABS(X)".
    std::vector<DialogStep> steps{[&] { return wizard() ? Button(*wizard(), wxID_FORWARD) : std::string(); }};
    TypeInto(steps, [&] { return wizard() ? wizard()->GetParamPage()->GetInputs()[0] : nullptr; }, "C15");
    steps.emplace_back([&] { return wizard() ? Button(*wizard(), wxID_FORWARD) : std::string(); });
    // The lambda answers true whatever the command did; whether the formula arrived is judged from
    // the cell.
    const bool finished = RunWithSteps(*view, [&] { InsertFunctionInGrid(*view); return true; }, std::move(steps));
    ASSERT_TRUE(finished);
    CCellLocator cell;
    cell.BindToGridCell(database, 2, 3, 1);
    // The stored text starts with an equals sign, which the wizard's own formula text does not
    // have.
    EXPECT_EQ(cell.GetText(), "=ABS (C15)");
    EXPECT_TRUE(messages.empty());

    // The flag is added to the attributes already set. No steps accompany the next call, because a
    // refusal shows a message and opens no wizard that would wait for input.
    database->SetAttributesRaw(database->GetAttributes() | Attr::ReadOnly);
    InsertFunctionInGrid(*view);
    EXPECT_EQ(messages, (std::vector<std::string>{"Can't insert formula. Grid is read only."}));
    // Destroy on a frame is deferred, so events run here to let the view go before TearDown
    // removes the database it shows.
    frame->Destroy();
    RunEventsFor(200);
}

} // namespace
