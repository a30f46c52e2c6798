/*
 * Turns a function picked from a catalogue and its typed arguments into formula text and commits
 * it to the grid. The function's catalogue text is what travels between the pages: leaving page 1
 * forward stores it and hands it to page 2, which builds its input rows from it, and leaving page
 * 2 forward reads the inputs back. The sheet joins both results on request, so its getters are
 * meaningful only after the wizard ended with Finish. The range picker is a separate modal dialog
 * that fills one input box with a cell reference.
 */
#include "grid/ui/FormulaWizard.h"

#include <algorithm>

#include <wx/bmpbuttn.h>
#include <wx/dcmemory.h>
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "database/DatabaseData.h"
#include "database/RecordData.h"
#include "database/ColumnData.h"
#include "foundation/AppUtil.h"
#include "foundation/HelpTopic.h"
#include "foundation/Messages.h"
#include "foundation/RtfString.h"
#include "grid/GridViewModel.h"
#include "grid/ui/STGridView.h"
#include "grid/ui/WizardPageTitle.h"
#include "platform/ui/WxDialogButtons.h"
#include "platform/ui/WxText.h"

namespace {

// The catalogue and the cells hold code page strings while the controls take wxString;
// WxToCodePage in the parameter page's OnChanging is the way back.
wxString Wx(const std::string& text) { return CodePageToWx(text); }

// The range buttons' picture: a small grid with a selected block.
wxBitmap RangeButtonBitmap()
{
    wxBitmap bitmap(16, 16);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetBrush(wxBrush(wxColour(120, 160, 230)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(5, 5, 7, 7);
    dc.SetPen(wxPen(wxColour(90, 90, 90)));
    // Lines fall at 1, 5, 9 and 13. They are drawn after the filled square, which covers 5 to 11,
    // so the grid stays visible across the selected block.
    for (int i = 1; i <= 15; i += 4) {
        dc.DrawLine(1, i, 15, i);
        dc.DrawLine(i, 1, i, 15);
    }
    // The DC has to let go of the bitmap before it is handed out, as a bitmap still selected into
    // a DC can't be used freely elsewhere.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

// The database the range buttons show: the current element, or the database of a current
// record or column.
CDatabaseData* CurrentDatabase()
{
    // Read afresh at each click of a range button, so the picker follows whatever element is
    // current at that moment.
    CElementData* element = CElementData::CurrentElement;
    if (!element)
        return nullptr;
    if (element->GetTypeCode() == ET_RECORD || element->GetTypeCode() == ET_COLUMN)
        element = element->GetParent();
    // Gives null for an element of another kind and also for a null parent, so callers need just
    // one null test.
    return dynamic_cast<CDatabaseData*>(element);
}

// Extra style bits are added to the multiline and read-only ones; the parent owns the control, as
// with all wxWidgets children.
wxTextCtrl* ReadOnlyText(wxWindow* parent, int id, const wxSize& size, long extra = 0)
{
    return new wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, size,
                          wxTE_MULTILINE | wxTE_READONLY | extra);
}

} // namespace

CFormulaWizardPP::CFormulaWizardPP(CFormulaWizardPS* sheet, int id) : wxWizardPageSimple(sheet), m_sheet(sheet)
{
    // The base constructor used here takes no window id, so the id is set once the page window
    // exists.
    SetId(id);
}

CFormulaWizardPP_SelectFunction::CFormulaWizardPP_SelectFunction(CFormulaWizardPS* sheet)
    : CFormulaWizardPP(sheet, IDD_FORMULA_SELECT_FUNCTION)
{
    SetHelpTopic(CFormulaWizardPS::kHelpTopic);
    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxStaticText(this, wxID_ANY, "Function Sections"));
    m_categories = new wxListBox(this, IDC_FW_CATEGORIES, wxDefaultPosition, wxSize(200, 220));
    left->Add(m_categories, 1, wxEXPAND | wxTOP, 3);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(new wxStaticText(this, wxID_ANY, "Functions list"));
    m_functions = new wxListBox(this, IDC_FW_FUNCTIONS, wxDefaultPosition, wxSize(260, 220));
    right->Add(m_functions, 1, wxEXPAND | wxTOP, 3);
    lists->Add(left, 1, wxEXPAND | wxRIGHT, 8);
    lists->Add(right, 1, wxEXPAND);

    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Function specific");
    // The control is a child of the static box's own window, not of the page; the same holds for
    // the boxes of page 2 and the picker.
    m_description = ReadOnlyText(box->GetStaticBox(), IDC_FW_DESCRIPTION, wxSize(-1, 70), wxVSCROLL);
    box->Add(m_description, 1, wxEXPAND | wxALL, 4);

    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(NewWizardPageTitle(this, "Select function"), 0, wxBOTTOM, 8);
    all->Add(lists, 1, wxEXPAND);
    all->Add(box, 0, wxEXPAND | wxTOP, 8);
    SetSizerAndFit(all);

    // The catalogue must be filled before the list and the first ShowCategory call, which both
    // read it.
    BuildCatalogue();
    for (const auto& category : m_catalogue)
        if (!category->name.empty())
            m_categories->Append(Wx(category->name));
    if (!m_catalogue.empty()) {
        m_categories->SetSelection(0);
        // SetSelection sends no list box event, so the functions of the first category are filled
        // in by a direct call.
        ShowCategory(0);
    }
    m_categories->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { ShowCategory(m_categories->GetSelection()); });
    m_functions->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) {
        ShowFunction();
        UpdateButtons();
    });
    Bind(wxEVT_WIZARD_PAGE_CHANGING, &CFormulaWizardPP_SelectFunction::OnChanging, this);
    // The Next button belongs to the sheet and is shared by the pages, so its state is set again
    // each time this page appears, including after Back.
    Bind(wxEVT_WIZARD_PAGE_SHOWN, [this](wxWizardEvent& event) {
        m_sheet->SetTitle("Formula Wizard: step 1 from 2");
        UpdateButtons();
        event.Skip();
    });
}

void CFormulaWizardPP_SelectFunction::BuildCatalogue()
{
    AppendFormulaCatalogue(m_catalogue);
}

void CFormulaWizardPP_SelectFunction::ShowCategory(int index)
{
    // Clearing comes before the range check, so an index of -1 (no selection) leaves an empty
    // function list.
    m_functions->Clear();
    if (index < 0 || index >= int(m_catalogue.size()))
        return;
    for (const std::string& text : m_catalogue[std::size_t(index)]->functions) {
        const std::string line = FunctionNameLine(text);
        if (!line.empty())
            m_functions->Append(Wx(line));
    }
    // Preselecting the first function lets the user go straight on to page 2 after choosing a
    // category.
    if (m_functions->GetCount() > 0)
        m_functions->SetSelection(0);
    // Selecting in code raises no event, so the description and the Next button are brought up to
    // date by hand.
    ShowFunction();
    UpdateButtons();
}

void CFormulaWizardPP_SelectFunction::ShowFunction()
{
    const int category = m_categories->GetSelection();
    const int function = m_functions->GetSelection();
    // A list box without a selection gives wxNOT_FOUND, which is -1; testing here keeps it from
    // being turned into a huge vector index.
    if (category < 0 || function < 0) {
        m_description->Clear();
        return;
    }
    m_description->SetValue(Wx(FunctionDescription(m_catalogue[std::size_t(category)]->functions[std::size_t(function)])));
}

// Next is enabled only while both lists have a selection. The button is looked up by id, and
// nothing happens when the sheet has none.
void CFormulaWizardPP_SelectFunction::UpdateButtons()
{
    if (wxWindow* next = m_sheet->FindWindow(wxID_FORWARD))
        next->Enable(m_categories->GetSelection() >= 0 && m_functions->GetSelection() >= 0);
}

void CFormulaWizardPP_SelectFunction::OnChanging(wxWizardEvent& event)
{
    // The direction is false when going back, where no choice needs to be stored.
    if (!event.GetDirection())
        return;
    const int category = m_categories->GetSelection();
    const int function = m_functions->GetSelection();
    // Vetoing keeps the wizard on this page, a second guard beside the disabled Next button.
    if (category < 0 || function < 0) {
        event.Veto();
        return;
    }
    // The choice is recorded here and not on each click in the list, so GetChosenText is empty
    // until the page is first left forward.
    m_chosenText = m_catalogue[std::size_t(category)]->functions[std::size_t(function)];
    // The rows of page 2 are built before it is shown; if it refuses the text, the wizard stays on
    // this page.
    if (!m_sheet->GetParamPage()->Activate(m_chosenText))
        event.Veto();
}

CFormulaWizardPP_EnterParam::CFormulaWizardPP_EnterParam(CFormulaWizardPS* sheet)
    : CFormulaWizardPP(sheet, IDD_FORMULA_ENTER_PARAM)
{
    auto* functionBox = new wxStaticBoxSizer(wxVERTICAL, this, "Function");
    m_functionHelp = ReadOnlyText(functionBox->GetStaticBox(), IDC_FW_FUNCTION_HELP, wxSize(470, 120), wxVSCROLL);
    functionBox->Add(m_functionHelp, 1, wxEXPAND | wxALL, 4);

    auto* parameterBox = new wxStaticBoxSizer(wxVERTICAL, this, "Parameters");
    m_parameterBox = parameterBox;
    wxWindow* boxWindow = parameterBox->GetStaticBox();
    // Three columns for label, input and range button, with gaps of 5 between rows and 6 between
    // columns; only the input column takes up extra width.
    m_rows = new wxFlexGridSizer(3, 5, 6);
    m_rows->AddGrowableCol(1);
    // This first row is made once and lives as long as the page. Activate reuses it for the first
    // parameter, copies its fonts and input size for further rows, and adds those to the same
    // sizer.
    m_templateLabel = new wxStaticText(boxWindow, IDC_FW_LABEL, "X");
    m_templateInput = new wxTextCtrl(boxWindow, IDC_FW_VALUE, wxEmptyString, wxDefaultPosition, wxSize(300, -1));
    m_templateButton = new wxBitmapButton(boxWindow, IDC_FW_RANGE_BUTTON, RangeButtonBitmap());
    m_templateButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PickRange(m_templateInput); });
    m_rows->Add(m_templateLabel, 0, wxALIGN_CENTER_VERTICAL);
    m_rows->Add(m_templateInput, 1, wxEXPAND | wxALIGN_CENTER_VERTICAL);
    m_rows->Add(m_templateButton, 0, wxALIGN_CENTER_VERTICAL);
    // Keeps the box's height when a function has no parameter row.
    m_rows->SetMinSize(wxSize(-1, m_templateInput->GetBestSize().y));
    parameterBox->Add(m_rows, 0, wxEXPAND | wxALL, 4);

    auto* descriptionBox = new wxStaticBoxSizer(wxVERTICAL, this, "Parameters description");
    m_paramHelp = ReadOnlyText(descriptionBox->GetStaticBox(), IDC_FW_PARAM_HELP, wxSize(470, 80), wxVSCROLL);
    descriptionBox->Add(m_paramHelp, 1, wxEXPAND | wxALL, 4);

    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(NewWizardPageTitle(this, "Enter Function parameters"), 0, wxBOTTOM, 8);
    all->Add(functionBox, 0, wxEXPAND);
    all->Add(parameterBox, 0, wxEXPAND | wxTOP, 6);
    all->Add(descriptionBox, 0, wxEXPAND | wxTOP, 6);
    SetSizerAndFit(all);

    Bind(wxEVT_WIZARD_PAGE_CHANGING, &CFormulaWizardPP_EnterParam::OnChanging, this);
    Bind(wxEVT_WIZARD_PAGE_SHOWN, [this](wxWizardEvent& event) {
        m_sheet->SetTitle("Formula Wizard: step 2 from 2");
        event.Skip();
    });
}

// The template input exists even for a function without parameters, so it counts only when there
// are names. Three names give the template input plus two from m_inputs; no names give an empty
// list.
std::vector<wxTextCtrl*> CFormulaWizardPP_EnterParam::GetInputs() const
{
    std::vector<wxTextCtrl*> inputs;
    if (!m_names.empty())
        inputs.push_back(m_templateInput);
    inputs.insert(inputs.end(), m_inputs.begin(), m_inputs.end());
    return inputs;
}

// Follows the same order and rule as GetInputs, so equal indexes in the two lists belong to the
// same row.
std::vector<wxBitmapButton*> CFormulaWizardPP_EnterParam::GetRangeButtons() const
{
    std::vector<wxBitmapButton*> buttons;
    if (!m_names.empty())
        buttons.push_back(m_templateButton);
    buttons.insert(buttons.end(), m_buttons.begin(), m_buttons.end());
    return buttons;
}

// The catalogue text serves as the key of the rows. A new text replaces help, labels and inputs;
// the same text leaves the page untouched, so Back followed by Next loses nothing.
bool CFormulaWizardPP_EnterParam::Activate(const std::string& text)
{
    if (text.empty())
        return false;
    if (text == m_builtFor)
        return true; // the values typed before stay
    m_builtFor = text;
    m_names = FunctionParameterNames(text);
    m_functionHelp->SetValue(Wx(FunctionHelpText(text)));
    m_paramHelp->SetValue(Wx(FunctionParameterHelp(text)));

    // Only the rows added for the previous function are destroyed. Destroying a window also takes
    // it out of its sizer, so m_rows is left with just the template row.
    for (wxWindow* window : m_inputs)
        window->Destroy();
    for (wxWindow* window : m_labels)
        window->Destroy();
    for (wxWindow* window : m_buttons)
        window->Destroy();
    // The pointers now refer to destroyed windows and must go before new rows are appended.
    m_inputs.clear();
    m_labels.clear();
    m_buttons.clear();

    // A function without parameters shows no row and gives 'NAME ()'.
    const bool any = !m_names.empty();
    // Hides or shows the whole parameter group; the template row inside it is kept for the next
    // function.
    GetSizer()->Show(m_parameterBox, any);
    m_templateInput->Clear();
    if (any)
        m_templateLabel->SetLabel(Wx(m_names[0]));
    wxWindow* boxWindow = m_templateInput->GetParent();
    const wxBitmap bitmap = RangeButtonBitmap();
    // Starts at 1 because the template row already shows name 0. With names a, b and c, the loop
    // adds rows for b and c, and m_inputs ends with two entries.
    for (std::size_t i = 1; i < m_names.size(); ++i) {
        auto* label = new wxStaticText(boxWindow, wxID_ANY, Wx(m_names[i]));
        label->SetFont(m_templateLabel->GetFont());
        auto* input = new wxTextCtrl(boxWindow, wxID_ANY, wxEmptyString, wxDefaultPosition, m_templateInput->GetSize(),
                                     wxBORDER_SUNKEN);
        input->SetFont(m_templateInput->GetFont());
        auto* button = new wxBitmapButton(boxWindow, IDC_FW_RANGE_BUTTON, bitmap);
        // The input pointer is captured by value, so each button fills the box of its own row;
        // both are destroyed together in the next rebuild.
        button->Bind(wxEVT_BUTTON, [this, input](wxCommandEvent&) { PickRange(input); });
        m_rows->Add(label, 0, wxALIGN_CENTER_VERTICAL);
        m_rows->Add(input, 1, wxEXPAND | wxALIGN_CENTER_VERTICAL);
        m_rows->Add(button, 0, wxALIGN_CENTER_VERTICAL);
        m_labels.push_back(label);
        m_inputs.push_back(input);
        m_buttons.push_back(button);
    }
    // Rows are neither limited nor scrolled: the sheet grows to hold them.
    SetMinSize(wxDefaultSize);
    // The page's minimum is worked out from the rows just made, before the sheet's sizer is fitted
    // around it.
    SetMinSize(GetSizer()->GetMinSize());
    Layout();
    if (wxSizer* sizer = m_sheet->GetSizer())
        sizer->Fit(m_sheet);
    m_sheet->Layout();
    return true;
}

void CFormulaWizardPP_EnterParam::PickRange(wxTextCtrl* target)
{
    CDatabaseData* database = CurrentDatabase();
    if (!database)
        return;
    CdSelectRange picker(this);
    picker.SetDatabase(database);
    // The reference replaces the whole text of the box; closing the picker any other way leaves
    // the box as it was.
    if (picker.ShowModal() == IDC_FW_OK)
        target->SetValue(Wx(picker.GetRangeText()));
}

void CFormulaWizardPP_EnterParam::OnChanging(wxWizardEvent& event)
{
    if (!event.GetDirection())
        return; // Back
    // The page can be left forward more than once, so old values are dropped first; otherwise they
    // would pile up in front of the new ones. Finish also raises this event, which is how the last
    // input gets collected.
    m_values.clear();
    for (wxTextCtrl* input : GetInputs())
        m_values.push_back(WxToCodePage(input->GetValue()));
}

// The current help topic is saved in the initializer list, before the body and the first page's
// constructor replace it.
CFormulaWizardPS::CFormulaWizardPS(wxWindow* parent)
    : wxWizard(parent, wxID_ANY, "Formula Wizard"), m_previousHelpTopic(GetHelpTopic())
{
    SetHelpTopic(kHelpTopic);
    m_select = new CFormulaWizardPP_SelectFunction(this);
    m_params = new CFormulaWizardPP_EnterParam(this);
    // Chaining links Next and Back between the pages. Both are also added to the page area sizer,
    // so the sheet makes room for either.
    wxWizardPageSimple::Chain(m_select, m_params);
    GetPageAreaSizer()->Add(m_select);
    GetPageAreaSizer()->Add(m_params);
}

CFormulaWizardPS::~CFormulaWizardPS()
{
    // A saved topic of 0 is not put back, and the wizard's topic then stays set.
    if (m_previousHelpTopic)
        SetHelpTopic(m_previousHelpTopic);
}

bool CFormulaWizardPS::Run()
{
    // Page 1 has a successor, so Finish can be reached only through page 2 and its OnChanging.
    return RunWizard(m_select);
}

std::string CFormulaWizardPS::GetFunctionName() const
{
    return FunctionNameOf(m_select->GetChosenText());
}

std::string CFormulaWizardPS::GetFormulaText() const
{
    return JoinFormulaText(GetFunctionName(), m_params->GetParameterValues());
}

CdSelectRange::CdSelectRange(wxWindow* parent) : wxDialog(parent, IDD_SELECT_RANGE, "Select range")
{
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Select cell range and click OK");
    box->GetStaticBox()->SetId(IDC_FW_CATEGORIES);
    m_grid = new wxGrid(box->GetStaticBox(), IDC_FW_RANGE_GRID, wxDefaultPosition, wxSize(460, 260));
    box->Add(m_grid, 1, wxEXPAND | wxALL, 4);

    auto* buttons = NewOkCancelRow(this, {.okId = IDC_FW_OK, .helpId = wxID_HELP, .okText = "&OK", .cancelText = "&Cancel"});
    // NewOkCancelRow must have made the buttons by now, since the lookup result is used without a
    // null test.
    FindWindow(IDC_FW_OK)->Bind(wxEVT_BUTTON, &CdSelectRange::OnOk, this);
    FindWindow(wxID_HELP)->Bind(wxEVT_BUTTON, [](wxCommandEvent&) {
        SetHelpTopic(158);
        ShowHelpTopic();
    });

    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(box, 1, wxEXPAND | wxALL, 8);
    all->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 4);
    SetSizer(all);
}

// Fills the picker with a copy of the cell texts, so later changes in the database don't show.
// Call it once per dialog with a non-null database: wxGrid allows CreateGrid only once.
void CdSelectRange::SetDatabase(CDatabaseData* database)
{
    m_database = database;
    SetHelpTopic(CFormulaWizardPS::kHelpTopic);
    const int rows = database->GetRecordCount();
    const int columns = database->GetColumnCount();
    m_grid->CreateGrid(rows, columns);
    // Batching holds back repaints until all cells are filled.
    m_grid->BeginBatch();
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= columns; ++c) {
            // Database cells count from 1 and wxGrid cells from 0, so cell (1, 1) goes to (0, 0).
            // The text is a local copy because StripCommandRuns changes it in place.
            std::string text = database->GetShownCellText(r, c);
            StripCommandRuns(text);
            m_grid->SetCellValue(r - 1, c - 1, Wx(text));
        }
    m_grid->EndBatch();
    m_grid->EnableEditing(false);
    GetSizer()->Fit(this);
    CentreOnParent();
}

// Only the first selected block counts; further blocks are ignored. With nothing selected, the
// cell under the grid cursor becomes a one-cell range.
void CdSelectRange::OnOk(wxCommandEvent&)
{
    const int rows = m_grid->GetNumberRows(), columns = m_grid->GetNumberCols();
    int top, left, bottom, right;
    const wxGridBlocks blocks = m_grid->GetSelectedBlocks();
    auto first = blocks.begin();
    if (first != blocks.end()) {
        // Whole rows, columns or the table come as blocks with the table's bounds already.
        top = first->GetTopRow();
        left = first->GetLeftCol();
        bottom = first->GetBottomRow();
        right = first->GetRightCol();
    } else if (m_grid->GetGridCursorRow() >= 0 && m_grid->GetGridCursorCol() >= 0) {
        top = bottom = m_grid->GetGridCursorRow();
        left = right = m_grid->GetGridCursorCol();
    } else
        return; // nothing chosen: the dialog stays
    // Holds the corners inside the table while they still count from 0. Rows 1 to 3 and columns 0
    // to 1 then become 2, 1, 4, 2 in the call below, which counts from 1.
    top = std::clamp(top, 0, rows - 1);
    bottom = std::clamp(bottom, 0, rows - 1);
    left = std::clamp(left, 0, columns - 1);
    right = std::clamp(right, 0, columns - 1);
    // Reference texts are kept whole, however long.
    m_rangeText = RangeReferenceText(top + 1, left + 1, bottom + 1, right + 1);
    // PickRange compares the modal result with this same id, and reads the range text set just
    // before.
    EndModal(IDC_FW_OK);
}

void InsertFunctionInGrid(CSTGridView& view)
{
    LogUserAction("Insert Function in Grid");
    // Checked before the wizard opens, so the user doesn't fill in two pages for a grid that can't
    // take the result.
    if (!CanEditData(view.GetDatabase())) {
        SafeMessageBox("Can't insert formula. Grid is read only.", Msg::IconStop);
        return;
    }
    CFormulaWizardPS wizard(&view);
    if (wizard.Run()) {
        // The wizard's text has no leading "=", which is what marks the cell's text as a formula.
        std::string formula = "=";
        formula += wizard.GetFormulaText();
        int row = 0, column = 0;
        // Row and column must both be 1 or more. The tests run left to right, so nothing is
        // committed without a valid current cell, and the editor opens only if the commit
        // succeeded.
        if (view.GetCurrentCell(row, column) && row > 0 && column > 0 &&
            view.GetModel().CommitTypedText(row, column, formula))
            view.StartCellEditing();
    }
    // Reached after Cancel as well as after Finish, so the keyboard returns to the grid either
    // way.
    view.SetFocus();
}
