/*
 * Puts the database wizard's windows over a model that holds the fields, rows and names. The pages
 * are built together with the sheet and found by page number; the model decides from that number
 * which page comes before or after and which buttons work. On a page change the sheet first asks
 * the page being left, which may refuse, then tells the new page whether it is shown for the first
 * time. Control events write to the model, and the lists and buttons are then refreshed from it.
 */
#include "grid/ui/DBWizardSheet.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "database/DatabaseData.h"
#include "foundation/HelpTopic.h"
#include "grid/ui/WizardPageTitle.h"
#include "platform/ui/WxText.h"

namespace {

constexpr int kConstructorHelpTopic = 156;

wxStaticText* Label(wxWindow* parent, const char* text, int id = wxID_ANY)
{
    return new wxStaticText(parent, id, CodePageToWx(text));
}

int SelectedLine(const wxListCtrl* list) { return int(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)); }

// The list shows the items with line select (when there is one) selected and focused; false
// for no items.
bool FillFieldList(wxListCtrl* list, const std::vector<CWizardListItem>& items, int select)
{
    // Refilling loses the selection, which is why callers pass the line to select again; -1 or a
    // line past the end selects nothing.
    list->DeleteAllItems();
    for (size_t i = 0; i < items.size(); ++i)
        list->InsertItem(long(i), CodePageToWx(items[i].text));
    if (select >= 0 && select < int(items.size()))
        list->SetItemState(select, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                           wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    return !items.empty();
}

// F2 edits the selected label, as in the system's list views.
void EditLabelOnF2(wxListCtrl* list)
{
    // Keys other than F2, and F2 without a selected line, are skipped so the list still handles
    // them itself.
    list->Bind(wxEVT_LIST_KEY_DOWN, [list](wxListEvent& event) {
        const int item = SelectedLine(list);
        if (event.GetKeyCode() == WXK_F2 && item >= 0)
            list->EditLabel(item);
        else
            event.Skip();
    });
}

void EnableButton(wxWizard* wizard, int id, bool enable)
{
    // The wizard's own buttons are found by their standard ids; an id without a window is ignored.
    if (wxWindow* button = wizard->FindWindow(id))
        button->Enable(enable);
}

// The kit's grid over the constructor page's rows: column 0 the name, column 1 the type.
class CFieldGridTable : public wxGridTableBase
{
public:
    // The table keeps a reference, not a copy, so the vector must outlive the grid that uses the
    // table.
    explicit CFieldGridTable(std::vector<CFieldRow>& rows) : m_rows(rows) {}
    int GetNumberRows() override { return int(m_rows.size()); }
    int GetNumberCols() override { return 2; }
    wxString GetValue(int row, int col) override
    {
        // The grid keeps its own row count until Sync. After a delete from 3 rows to 2 it can
        // still ask for row 2, which reads as empty.
        if (row < 0 || row >= int(m_rows.size()))
            return wxString();
        return CodePageToWx(col == 0 ? m_rows[size_t(row)].name : m_rows[size_t(row)].type);
    }
    void SetValue(int row, int col, const wxString& value) override
    {
        // An edited cell is written straight into the model's row; there is no later step that
        // commits it.
        if (row < 0 || row >= int(m_rows.size()))
            return;
        (col == 0 ? m_rows[size_t(row)].name : m_rows[size_t(row)].type) = WxToCodePage(value);
    }
    wxString GetColLabelValue(int col) override { return col == 0 ? "Field Name" : "Field Type"; }
    // The grid shows the rows as they are now: rows come and go at the end, the texts are read anew.
    void Sync(wxGrid& grid)
    {
        // Only the difference in count is reported: 3 shown and 5 now appends 2, while 5 shown and
        // 3 now deletes 2 starting at row 3. A row inserted in the middle is therefore also
        // reported as one appended at the end.
        const int shown = grid.GetNumberRows(), now = int(m_rows.size());
        if (now > shown) {
            wxGridTableMessage message(this, wxGRIDTABLE_NOTIFY_ROWS_APPENDED, now - shown);
            grid.ProcessTableMessage(message);
        } else if (now < shown) {
            wxGridTableMessage message(this, wxGRIDTABLE_NOTIFY_ROWS_DELETED, now, shown - now);
            grid.ProcessTableMessage(message);
        }
        // Needed even when the counts are equal, since texts may have moved between rows or been
        // changed by the field dialog.
        grid.ForceRefresh();
    }

private:
    std::vector<CFieldRow>& m_rows;
};

} // namespace

// The constructor page's grid: the hint follows the cell being edited, and a click edits at once.
class CFieldGridList : public wxGrid
{
public:
    CFieldGridList(wxWindow* parent, CDBWizardPP_Constructor* page, std::vector<CFieldRow>& rows)
        : wxGrid(parent, IDC_DBW_GRID, wxDefaultPosition, wxSize(parent->FromDIP(360), parent->FromDIP(170))),
          m_table(new CFieldGridTable(rows))
    {
        // The true hands the table to the grid, which deletes it. This comes before SetColAttr
        // because the grid keeps column attributes through its table.
        SetTable(m_table, true, wxGridSelectCells);
        wxArrayString names;
        for (const CFieldType& type : GetFieldTypes())
            names.Add(CodePageToWx(type.name));
        // The attribute and its editor pass to the grid and are not deleted here.
        auto* typeColumn = new wxGridCellAttr;
        typeColumn->SetEditor(new wxGridCellChoiceEditor(names));
        SetColAttr(1, typeColumn);
        // The type cell's editor is a combo box: rows as high as one.
        auto* probe = new wxComboBox(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, names, wxCB_READONLY);
        // The probe holds the real type names while it is measured, and is then destroyed. Its
        // width is kept for the page's FitColumns.
        m_typeWidth = probe->GetBestSize().x;
        SetDefaultRowSize(std::max(GetDefaultRowSize(), probe->GetBestSize().y));
        probe->Destroy();
        // The page creates its hint label after this grid, so these handlers rely on no editor
        // being opened while the page is still under construction.
        Bind(wxEVT_GRID_EDITOR_SHOWN, [page](wxGridEvent& event) {
            if (event.GetCol() == 0)
                page->SetHint("Please enter field name");
            else if (event.GetCol() == 1)
                page->SetHint("Please select field type");
            event.Skip();
        });
        Bind(wxEVT_GRID_EDITOR_HIDDEN, [page](wxGridEvent& event) {
            page->SetHint("");
            event.Skip();
        });
        // Skip lets the grid move its cursor to the clicked cell first; the deferred call then
        // reads the new position.
        Bind(wxEVT_GRID_CELL_LEFT_CLICK, [this](wxGridEvent& event) {
            event.Skip();
            // After the kit made the cell current.
            CallAfter([this] {
                // An editor that is already open is left alone, and a cell that may not be edited
                // stays closed.
                if (GetGridCursorRow() >= 0 && !IsCellEditControlEnabled() && CanEnableCellControl())
                    EnableCellEditControl();
            });
        });
    }
    void Sync() { m_table->Sync(*this); }
    int GetTypeWidth() const { return m_typeWidth; }

private:
    // Owned by the grid through SetTable, so it is valid as long as the grid and must not be
    // deleted here.
    CFieldGridTable* m_table;
    int m_typeWidth = 0;
};

// ---- the common page -------------------------------------------------------------------------

CDBWizardPP::CDBWizardPP(CDBWizardPS* sheet, int page, int id) : wxWizardPage(sheet), m_sheet(sheet), m_page(page)
{
    // The wxWizardPage constructor takes no window id, so it is set afterwards.
    SetId(id);
}

CDBWizardModel& CDBWizardPP::Model() { return m_sheet->GetModel(); }

// Asked of the model anew on each call, so the route follows the way chosen on the select-way
// page. A number outside the pages becomes null, which wxWizard takes as "no page".
wxWizardPage* CDBWizardPP::GetPrev() const { return m_sheet->GetPage(m_sheet->GetModel().PreviousPage(m_page)); }

// A null answer makes this the last page, where the forward button finishes the wizard.
wxWizardPage* CDBWizardPP::GetNext() const { return m_sheet->GetPage(m_sheet->GetModel().NextPage(m_page)); }

void CDBWizardPP::UpdateButtons()
{
    const CDBWizardButtons buttons = Model().Buttons(m_page);
    EnableButton(m_sheet, wxID_BACKWARD, buttons.back);
    // Next and Finish are the same wxWizard button, so either of the two flags enables it.
    EnableButton(m_sheet, wxID_FORWARD, buttons.next || buttons.finish);
}

void CDBWizardPP::AddHeader(wxSizer* sizer, const char* title, const char* subtitle)
{
    auto* band = new wxPanel(this, wxID_ANY);
    band->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    band->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    auto* lines = new wxBoxSizer(wxVERTICAL);
    lines->Add(NewWizardPageTitle(band, title), 0, wxLEFT | wxRIGHT | wxTOP, FromDIP(8));
    // With a null or empty subtitle the band holds the title alone.
    if (subtitle && *subtitle) {
        auto* sub = Label(band, subtitle);
        sub->Wrap(FromDIP(440));
        lines->Add(sub, 0, wxLEFT | wxRIGHT | wxTOP, FromDIP(4));
        lines->GetItem(sub)->SetBorder(FromDIP(20));
    }
    lines->AddSpacer(FromDIP(8));
    band->SetSizer(lines);
    sizer->Add(band, 0, wxEXPAND);
    sizer->Add(new wxStaticLine(this), 0, wxEXPAND | wxBOTTOM, FromDIP(8));
}

// ---- start and finish ------------------------------------------------------------------------

namespace {

// Shared by the start and finish pages. The text is wrapped at 420 so that it and its margins stay
// within the sheet's page width of 500.
void BuildTitlePage(CDBWizardPP& page, const wxFont& font, const char* title, const char* text)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* heading = Label(&page, title, IDC_DBW_TITLE);
    heading->SetFont(font);
    sizer->Add(heading, 0, wxALL, page.FromDIP(12));
    auto* body = Label(&page, text);
    body->Wrap(page.FromDIP(420));
    sizer->Add(body, 0, wxLEFT | wxRIGHT, page.FromDIP(12));
    page.SetSizer(sizer);
}

} // namespace

CDBWizardPP_Start::CDBWizardPP_Start(CDBWizardPS* sheet) : CDBWizardPP(sheet, DBW_PAGE_START, IDD_DBW_START)
{
    BuildTitlePage(*this, sheet->GetTitleFont(), "Welcome to Database Wizard",
                   "This wizard helps to create a new Database item");
}

CDBWizardPP_Finish::CDBWizardPP_Finish(CDBWizardPS* sheet) : CDBWizardPP(sheet, DBW_PAGE_FINISH, IDD_DBW_FINISH)
{
    BuildTitlePage(*this, sheet->GetTitleFont(), "Completing Database Wizard",
                   "Wizard has all the necessary information to create a new Database item. Click \"Finish\" to "
                   "create the Database.");
}

// ---- select-way ------------------------------------------------------------------------------

CDBWizardPP_SelectWay::CDBWizardPP_SelectWay(CDBWizardPS* sheet)
    : CDBWizardPP(sheet, DBW_PAGE_SELECT_WAY, IDD_DBW_SELECT_WAY)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    AddHeader(sizer, "Please select the way the Database item will be created:", nullptr);
    // In the group's order; the way is the index.
    const std::pair<int, const char*> ways[] = {{IDC_DBW_WAY_SAMPLE, "Create Database from sample"},
                                                {IDC_DBW_WAY_CONSTRUCTOR, "Create Database using a Constructor"},
                                                {IDC_DBW_WAY_IMPORT, "Import an existing Database"}};
    for (size_t i = 0; i < 3; ++i) {
        // wxRB_GROUP on the first button starts the group and the next two join it, so choosing
        // one clears the others.
        m_ways[i] = new wxRadioButton(this, ways[i].first, ways[i].second, wxDefaultPosition, wxDefaultSize,
                                      i == 0 ? wxRB_GROUP : 0);
        sizer->Add(m_ways[i], 0, wxLEFT | wxTOP, FromDIP(16));
        // The model must have the new way before the buttons are updated, because it is the model
        // that decides them.
        m_ways[i]->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
            ReadWay();
            UpdateButtons();
        });
    }
    // The way already in the model is shown; a value outside 0 to 2 sets no button here.
    const int way = Model().GetWay();
    if (way >= 0 && way < 3)
        m_ways[size_t(way)]->SetValue(true);
    SetSizer(sizer);
}

void CDBWizardPP_SelectWay::ReadWay()
{
    // Stays -1 when no button is on, and the model is given that value too.
    int way = -1;
    for (size_t i = 0; i < 3; ++i)
        if (m_ways[i]->GetValue())
            way = int(i);
    Model().SetWay(way);
}

void CDBWizardPP_SelectWay::OnShown(bool)
{
    // Reads the buttons even when nothing was clicked, so the model agrees with what the page
    // shows.
    ReadWay();
    UpdateButtons();
}

// ---- samples ---------------------------------------------------------------------------------

CDBWizardPP_Samples::CDBWizardPP_Samples(CDBWizardPS* sheet) : CDBWizardPP(sheet, DBW_PAGE_SAMPLES, IDD_DBW_SAMPLES)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    AddHeader(sizer, "Creating Database from sample",
              "Select the desired Sample Database in the list and click >> to select all fields, or select the "
              "necessary fields and click > to add them.");
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    const wxSize listSize(FromDIP(140), FromDIP(170));

    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(Label(this, "Database samples:\nSelect the\n desired Database"), 0, wxBOTTOM, FromDIP(4));
    m_tables = new wxListBox(this, IDC_DBW_TABLES, wxDefaultPosition, wxSize(FromDIP(110), listSize.y));
    left->Add(m_tables, 1, wxEXPAND);
    columns->Add(left, 0, wxEXPAND | wxRIGHT, FromDIP(8));

    auto* middle = new wxBoxSizer(wxVERTICAL);
    middle->Add(Label(this, "Field samples:\nSelect the necessary fields and click \">\" to add them"), 0, wxBOTTOM,
                FromDIP(4));
    // Keeps the long label to 160 (the list's 140 plus 20); unwrapped, it would stretch the whole
    // column. The size_t cast selects the lookup by index, as a bare 0 could also mean a null
    // pointer.
    middle->GetItem(size_t(0))->GetWindow()->SetMaxSize(wxSize(listSize.x + FromDIP(20), -1));
    static_cast<wxStaticText*>(middle->GetItem(size_t(0))->GetWindow())->Wrap(listSize.x + FromDIP(20));
    m_fields = new wxListBox(this, IDC_DBW_FIELDS, wxDefaultPosition, listSize);
    middle->Add(m_fields, 1, wxEXPAND);
    columns->Add(middle, 0, wxEXPAND | wxRIGHT, FromDIP(8));

    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->AddStretchSpacer();
    const std::pair<int, const char*> arrows[] = {
        {IDC_DBW_ADD, ">"}, {IDC_DBW_ADD_ALL, ">>"}, {IDC_DBW_REMOVE_ALL, "<<"}, {IDC_DBW_REMOVE, "<"}};
    // The two remove buttons are remembered because FillNewFields turns them on and off with the
    // list's contents.
    for (const auto& [id, text] : arrows) {
        auto* button = new wxButton(this, id, text, wxDefaultPosition, wxSize(FromDIP(40), -1));
        buttons->Add(button, 0, wxBOTTOM, FromDIP(4));
        if (id == IDC_DBW_REMOVE_ALL)
            m_removeAll = button;
        if (id == IDC_DBW_REMOVE)
            m_remove = button;
    }
    buttons->AddStretchSpacer();
    columns->Add(buttons, 0, wxEXPAND | wxRIGHT, FromDIP(8));

    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(Label(this, "New Database fields:"), 0, wxBOTTOM, FromDIP(4));
    m_newFields = new wxListCtrl(this, IDC_DBW_NEW_FIELDS, wxDefaultPosition, listSize,
                                 wxLC_LIST | wxLC_SINGLE_SEL | wxLC_EDIT_LABELS | wxBORDER_SUNKEN);
    right->Add(m_newFields, 1, wxEXPAND);
    columns->Add(right, 1, wxEXPAND);
    sizer->Add(columns, 1, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(8));
    SetSizer(sizer);

    m_tables->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { ShowTable(); });
    m_fields->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { AddField(); });
    FindWindow(IDC_DBW_ADD)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AddField(); });
    FindWindow(IDC_DBW_ADD_ALL)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        Model().AddAllSampleFields(m_tables->GetSelection());
        FillNewFields(-1);
    });
    // Without a selected line nothing happens. The refill with -1 leaves no line selected, so the
    // next removal needs a new choice.
    m_remove->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        const int item = SelectedLine(m_newFields);
        if (item < 0)
            return;
        Model().RemoveNewField(item);
        FillNewFields(-1);
    });
    // Double-clicking a line, or pressing Enter on it, removes it just as "<" does.
    m_newFields->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent& event) {
        Model().RemoveNewField(int(event.GetIndex()));
        FillNewFields(-1);
    });
    m_removeAll->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        Model().ClearNewFields();
        FillNewFields(-1);
    });
    EditLabelOnF2(m_newFields);
    // A cancelled edit leaves the model's name alone. An accepted label is already in the list, so
    // only the model has to be told and no refill is needed.
    m_newFields->Bind(wxEVT_LIST_END_LABEL_EDIT, [this](wxListEvent& event) {
        if (!event.IsEditCancelled())
            Model().RenameNewField(int(event.GetIndex()), WxToCodePage(event.GetLabel()));
    });
}

void CDBWizardPP_Samples::OnShown(bool first)
{
    // The samples are rebuilt before they are listed, and only once; on a later visit the list and
    // its selected table are as the user left them.
    if (first) {
        Model().RebuildSamples();
        m_tables->Clear();
        for (const CSampleTable& table : Model().GetSamples())
            m_tables->Append(CodePageToWx(table.name));
        m_tables->SetFocus();
        if (!m_tables->IsEmpty())
            m_tables->SetSelection(0);
        // Selecting a line from code sends no list box event, so the table's fields have to be
        // shown by a direct call.
        ShowTable();
    }
    FillNewFields(SelectedLine(m_newFields));
}

void CDBWizardPP_Samples::ShowTable()
{
    // Cleared before the check, so with no table selected the field list ends up empty instead of
    // showing the former table's fields.
    m_fields->Clear();
    const int table = m_tables->GetSelection();
    if (table < 0 || table >= int(Model().GetSamples().size()))
        return;
    for (const CSampleField& field : Model().GetSamples()[size_t(table)].fields)
        m_fields->Append(CodePageToWx(field.name));
}

void CDBWizardPP_Samples::AddField()
{
    if (Model().AddSampleField(m_tables->GetSelection(), m_fields->GetSelection()))
        FillNewFields(int(Model().GetNewFields().size()) - 1);
}

void CDBWizardPP_Samples::FillNewFields(int select)
{
    // Each change to the new fields ends here, so the list, the two remove buttons and the
    // wizard's buttons stay in step with the model.
    const bool any = FillFieldList(m_newFields, Model().GetNewFields(), select);
    m_remove->Enable(any);
    m_removeAll->Enable(any);
    UpdateButtons();
}

bool CDBWizardPP_Samples::OnLeaving(bool forward)
{
    // Only Next runs the model's step; Back leaves it out, and neither direction is ever refused.
    if (forward)
        Model().SamplesNext();
    return true;
}

// ---- constructor -----------------------------------------------------------------------------

CDBWizardPP_Constructor::CDBWizardPP_Constructor(CDBWizardPS* sheet)
    : CDBWizardPP(sheet, DBW_PAGE_CONSTRUCTOR, IDD_DBW_CONSTRUCTOR)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    AddHeader(sizer, "Create database using Constructor", "Add fields");
    auto* body = new wxBoxSizer(wxHORIZONTAL);
    // The grid edits the model's rows through this reference, so GetRows must keep answering the
    // same vector while the page lives.
    m_grid = new CFieldGridList(this, this, Model().GetRows());
    body->Add(m_grid, 1, wxEXPAND | wxRIGHT, FromDIP(8));
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    const std::pair<int, const char*> commands[] = {
        {IDC_DBW_ADD, "&Add Field"}, {IDC_DBW_INSERT_FIELD, "&Insert Field"}, {IDC_DBW_REMOVE, "&Delete Field"}};
    for (const auto& [id, text] : commands)
        buttons->Add(new wxButton(this, id, text), 0, wxEXPAND | wxBOTTOM, FromDIP(4));
    auto* change = new wxButton(this, IDC_DBW_CHANGE_FIELD, "&Change Field");
    change->Hide();
    buttons->Add(change, 0, wxEXPAND | wxBOTTOM, FromDIP(4));
    body->Add(buttons, 0);
    sizer->Add(body, 1, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(8));
    m_hint = new wxStaticText(this, IDC_DBW_HINT, wxString());
    sizer->Add(m_hint, 0, wxEXPAND | wxALL, FromDIP(8));
    SetSizer(sizer);

    FindWindow(IDC_DBW_ADD)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AddField(false); });
    FindWindow(IDC_DBW_INSERT_FIELD)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AddField(true); });
    FindWindow(IDC_DBW_REMOVE)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { DeleteField(); });
    change->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ChangeField(); });
    // The widths are fitted after the grid has handled its own resize, when its client size is
    // final.
    m_grid->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        CallAfter([this] { FitColumns(); });
    });
}

CDBWizardPP_Constructor::~CDBWizardPP_Constructor() = default;

// Defined after CFieldGridList because the conversion to wxGrid needs the complete class.
wxGrid* CDBWizardPP_Constructor::GetGrid() const { return m_grid; }

void CDBWizardPP_Constructor::SetHint(const std::string& text) { m_hint->SetLabel(CodePageToWx(text)); }

void CDBWizardPP_Constructor::FitColumns()
{
    // For example, at 100% scale with width 400, row labels 82 and a type editor 130 wide: the
    // type column gets min(106, 130) = 106 and the name column 400 - 106 - 82 - 1 = 211. The total
    // is 399, one pixel less than the window.
    const int w = m_grid->GetClientSize().x;
    const int h = m_grid->GetRowLabelSize();
    // At most 80 pixels, or what the type editor needs here.
    const int d = std::min((w - h) / 3, std::max(FromDIP(80), m_grid->GetTypeWidth()));
    // A grid too narrow to divide, as it may be before its first layout, keeps the widths it has.
    if (d <= 0)
        return;
    m_grid->SetColSize(0, w - d - h - 1);
    m_grid->SetColSize(1, d);
}

void CDBWizardPP_Constructor::OnShown(bool first)
{
    // Done on the first showing only; the sheet's Run puts the former help topic back when there
    // was one.
    if (first) {
        SetHelpTopic(kConstructorHelpTopic);
        FitColumns();
        SetHint("");
    }
    UpdateButtons();
}

int CDBWizardPP_Constructor::CurrentRow() const
{
    const int row = m_grid->GetGridCursorRow();
    // The grid counts rows from 0 and the model's row calls from 1, so the cursor on grid row 2
    // gives 3; -1 means no current row.
    return row >= 0 && row < m_grid->GetNumberRows() ? row + 1 : -1;
}

void CDBWizardPP_Constructor::MakeRowCurrent(int row, bool edit)
{
    // The grid gets the focus even when the row is out of range; then the cursor stays where it
    // was. The row counts from 1.
    m_grid->SetFocus();
    if (row < 1 || row > m_grid->GetNumberRows())
        return;
    m_grid->SetGridCursor(row - 1, 0);
    m_grid->MakeCellVisible(row - 1, 0);
    if (edit && m_grid->CanEnableCellControl())
        m_grid->EnableCellEditControl();
}

void CDBWizardPP_Constructor::AddField(bool insert)
{
    // The open editor's text must reach its row before the rows shift. Saved after an insert, it
    // would go to whichever row then had the old number.
    m_grid->SaveEditControlValue();
    m_grid->HideCellEditControl();
    m_grid->DisableCellEditControl();
    const int row = insert ? Model().InsertRow(CurrentRow()) : Model().AddRow();
    // The grid must know the new row first: MakeRowCurrent checks against the grid's count and
    // would turn down a row added at the end.
    m_grid->Sync();
    MakeRowCurrent(row, true);
}

void CDBWizardPP_Constructor::DeleteField()
{
    m_grid->DisableCellEditControl();
    const int current = Model().DeleteRow(CurrentRow());
    // A negative answer leaves the grid untouched. Zero still refreshes the grid but makes no row
    // current; a positive answer is the row, counted from 1, that becomes current.
    if (current < 0)
        return;
    m_grid->Sync();
    m_grid->SetFocus();
    if (current > 0)
        MakeRowCurrent(current, false);
}

void CDBWizardPP_Constructor::ChangeField()
{
    const int row = CurrentRow();
    if (row < 1) {
        Model().DeleteRow(-1); // the same message
        return;
    }
    // Closing the editor saves its text, so the dialog opens with the name as last typed.
    m_grid->DisableCellEditControl();
    // The reference is used after the modal dialog returns, so nothing may add or remove rows
    // while the dialog is open.
    CFieldRow& field = Model().GetRows()[size_t(row - 1)];
    // A type text that is not in the list gives a negative index, which is raised to 0 so the
    // dialog starts on the first type.
    CdSelectFieldType dialog(this, field.name, std::max(FindFieldType(field.type), 0));
    if (dialog.ShowModal() == wxID_OK) {
        field.name = dialog.GetFieldName();
        if (dialog.GetFieldType() >= 0)
            field.type = GetFieldTypes()[size_t(dialog.GetFieldType())].name;
        m_grid->Sync();
    }
    MakeRowCurrent(row, false);
}

bool CDBWizardPP_Constructor::OnLeaving(bool forward)
{
    // The open cell is saved before ConstructorNext looks at the rows; otherwise it would miss the
    // text being typed.
    if (m_grid->IsCellEditControlEnabled())
        m_grid->DisableCellEditControl();
    // Back is always allowed and does not run the model's check. On Next, false from the model
    // keeps the user on this page.
    return !forward || Model().ConstructorNext();
}

// ---- import ----------------------------------------------------------------------------------

CDBWizardPP_Import::CDBWizardPP_Import(CDBWizardPS* sheet) : CDBWizardPP(sheet, DBW_PAGE_IMPORT, IDD_DBW_IMPORT)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    AddHeader(sizer, "Import Database", "Import an existing Database from file");
    auto* body = new wxBoxSizer(wxHORIZONTAL);

    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* click = Label(this, "Click Import to select the database file on disk.");
    click->Wrap(FromDIP(200));
    left->Add(click, 0, wxBOTTOM, FromDIP(6));
    left->Add(new wxButton(this, IDC_DBW_IMPORT_BUTTON, "Import..."), 0, wxBOTTOM, FromDIP(6));
    m_structureOnly = new wxCheckBox(this, IDC_DBW_STRUCTURE_ONLY, "&Import structure only");
    left->Add(m_structureOnly, 0, wxBOTTOM, FromDIP(10));
    left->Add(Label(this, "Table Name:"), 0);
    m_tableName = new wxStaticText(this, IDC_DBW_TABLE_NAME, wxString());
    left->Add(m_tableName, 0, wxEXPAND | wxBOTTOM | wxLEFT, FromDIP(6));
    left->Add(Label(this, "Number of records:"), 0);
    m_recordCount = new wxStaticText(this, IDC_DBW_RECORD_COUNT, wxString());
    left->Add(m_recordCount, 0, wxEXPAND | wxLEFT, FromDIP(6));
    body->Add(left, 0, wxEXPAND | wxRIGHT, FromDIP(12));

    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(Label(this, "New table fields:"), 0, wxBOTTOM, FromDIP(4));
    m_fields = new wxListCtrl(this, IDC_DBW_NEW_FIELDS, wxDefaultPosition, wxSize(FromDIP(200), FromDIP(150)),
                              wxLC_LIST | wxLC_SINGLE_SEL | wxLC_EDIT_LABELS | wxBORDER_SUNKEN);
    right->Add(m_fields, 1, wxEXPAND | wxBOTTOM, FromDIP(4));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_edit = new wxButton(this, IDC_DBW_EDIT_FIELD_NAME, "Edit field name");
    m_delete = new wxButton(this, IDC_DBW_REMOVE, "Delete field");
    buttons->Add(m_edit, 0, wxRIGHT, FromDIP(4));
    buttons->Add(m_delete, 0);
    right->Add(buttons, 0);
    body->Add(right, 1, wxEXPAND);
    sizer->Add(body, 1, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(8));
    SetSizer(sizer);

    m_structureOnly->SetValue(Model().GetStructureOnly());
    m_structureOnly->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { Model().SetStructureOnly(m_structureOnly->GetValue()); });
    FindWindow(IDC_DBW_IMPORT_BUTTON)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ChooseFile(); });
    m_edit->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        const int item = SelectedLine(m_fields);
        if (item >= 0) {
            // Clicking the button took the focus from the list, so the list gets it back before
            // the label editor opens.
            m_fields->SetFocus();
            m_fields->EditLabel(item);
        }
    });
    m_delete->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        const int item = SelectedLine(m_fields);
        if (item < 0)
            return;
        Model().RemoveImportField(item);
        FillFields(std::min(item, int(Model().GetImportFields().size()) - 1));
    });
    EditLabelOnF2(m_fields);
    m_fields->Bind(wxEVT_LIST_END_LABEL_EDIT, [this](wxListEvent& event) {
        if (!event.IsEditCancelled())
            Model().RenameImportField(int(event.GetIndex()), WxToCodePage(event.GetLabel()));
        // Runs after a cancelled edit too, and is deferred so that the label editor has closed by
        // then.
        CallAfter([this] { UpdateButtons(); });
    });
    m_fields->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { UpdateButtons(); });
}

void CDBWizardPP_Import::OnShown(bool first)
{
    // The first showing starts with structure only. Setting a check box from code sends no event,
    // so the model and the box are each set.
    if (first) {
        m_tableName->SetLabel(wxString());
        m_recordCount->SetLabel(wxString());
        Model().SetStructureOnly(true);
        m_structureOnly->SetValue(true);
    }
    FillFields(SelectedLine(m_fields));
}

void CDBWizardPP_Import::ChooseFile()
{
    // The patterns are listed in lower and upper case because file names may be case-sensitive.
    wxFileDialog dialog(this, "Import", wxEmptyString, wxEmptyString,
                        "Delimited text (*.csv;*.txt;*.tab)|*.csv;*.txt;*.tab;*.CSV;*.TXT;*.TAB|All files (*)|*",
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK)
        return;
    // The path is passed on as UTF-8, unlike field names and labels, which go through
    // WxToCodePage.
    ImportFile(dialog.GetPath().utf8_string());
}

void CDBWizardPP_Import::ImportFile(const std::string& path)
{
    std::unique_ptr<CDatabaseData> database = ImportDelimitedDatabase(path);
    // When no database comes back, the fields and labels of an earlier import stay in place.
    if (!database)
        return;
    // The model owns the database from here on and the local pointer is empty, so the texts below
    // are asked of the model.
    Model().TakeImportedDatabase(std::move(database));
    m_tableName->SetLabel(CodePageToWx(Model().GetTableNameText()));
    m_recordCount->SetLabel(CodePageToWx(Model().GetRecordCountText()));
    FillFields(0);
}

void CDBWizardPP_Import::FillFields(int select)
{
    // Delete is enabled only while there are fields; the wizard's buttons follow from the model.
    m_delete->Enable(FillFieldList(m_fields, Model().GetImportFields(), select));
    UpdateButtons();
}

bool CDBWizardPP_Import::OnLeaving(bool forward)
{
    // The model's import step runs on Next only, and the page never refuses to be left.
    if (forward)
        Model().ImportNext();
    return true;
}

// ---- enter-table-name ------------------------------------------------------------------------

CDBWizardPP_EnterTableName::CDBWizardPP_EnterTableName(CDBWizardPS* sheet)
    : CDBWizardPP(sheet, DBW_PAGE_ENTER_NAME, IDD_DBW_ENTER_NAME)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    AddHeader(sizer, "Naming the Database", "Please enter the name for your Database");
    m_name = new wxTextCtrl(this, IDC_DBW_NAME, wxString(), wxDefaultPosition, wxSize(FromDIP(300), -1));
    sizer->Add(m_name, 0, wxLEFT | wxRIGHT | wxTOP, FromDIP(16));
    SetSizer(sizer);
    // Each keystroke reaches the model at once, so the buttons can follow the name while it is
    // typed.
    m_name->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        Model().SetNameText(WxToCodePage(m_name->GetValue()));
        UpdateButtons();
    });
}

void CDBWizardPP_EnterTableName::OnShown(bool first)
{
    // The model offers a name on the first showing only; later visits keep what is in the box.
    // ChangeValue sends no text event, which is why the name is passed to the model below.
    if (first)
        m_name->ChangeValue(CodePageToWx(Model().ShowNamePage()));
    Model().SetNameText(WxToCodePage(m_name->GetValue()));
    m_name->SetFocus();
    m_name->SelectAll();
    UpdateButtons();
}

bool CDBWizardPP_EnterTableName::OnLeaving(bool forward)
{
    if (forward)
        Model().EnterNameNext();
    return true;
}

// ---- the sheet -------------------------------------------------------------------------------

CDBWizardPS::CDBWizardPS(wxWindow* parent) : wxWizard(parent, wxID_ANY, "Database Wizard")
{
    // A 12-point bold face of the system's message font.
    m_titleFont = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).Bold();
    m_titleFont.SetPointSize(12);
    // The order must match the DBW_PAGE_ numbers, because GetPage uses them as indexes. The title
    // font has to be ready before this, as the start and finish pages read it while they are
    // built.
    m_pages = {new CDBWizardPP_Start(this),     new CDBWizardPP_SelectWay(this),
               new CDBWizardPP_Samples(this),   new CDBWizardPP_Constructor(this),
               new CDBWizardPP_Import(this),    new CDBWizardPP_EnterTableName(this),
               new CDBWizardPP_Finish(this)};
    // Adding each page to the sizer lets the page area fit the largest one, whichever route is
    // taken.
    for (CDBWizardPP* page : m_pages)
        GetPageAreaSizer()->Add(page);
    SetPageSize(FromDIP(wxSize(500, 300)));
    Bind(wxEVT_WIZARD_PAGE_CHANGING, &CDBWizardPS::OnChanging, this);
    Bind(wxEVT_WIZARD_PAGE_CHANGED, &CDBWizardPS::OnChanged, this);
}

CDBWizardPP* CDBWizardPS::GetPage(int page) const
{
    // Null for a number outside the pages is part of the contract: GetPrev and GetNext pass it on
    // to wxWizard.
    return page >= 0 && page < DBW_PAGE_COUNT ? m_pages[size_t(page)] : nullptr;
}

bool CDBWizardPS::Run()
{
    // The constructor page changes the help topic, so the former one is kept across the modal run.
    // Topic 0 counts as none and is not put back.
    const int previousTopic = GetHelpTopic();
    const bool finished = RunWizard(m_pages[DBW_PAGE_START]);
    if (previousTopic)
        SetHelpTopic(previousTopic);
    return finished;
}

void CDBWizardPS::OnChanging(wxWizardEvent& event)
{
    // The event carries the page being left, and the direction is true for Next. The veto keeps
    // that page open when it refuses.
    auto* page = dynamic_cast<CDBWizardPP*>(event.GetPage());
    if (page && !page->OnLeaving(event.GetDirection()))
        event.Veto();
}

void CDBWizardPS::OnChanged(wxWizardEvent& event)
{
    auto* page = dynamic_cast<CDBWizardPP*>(event.GetPage());
    if (!page)
        return;
    // One flag per page number, set before OnShown runs, so a page gets first as true once in the
    // sheet's life, even if the user goes back and forth.
    bool& shown = m_shown[size_t(page->GetPageNumber())];
    const bool first = !shown;
    shown = true;
    page->OnShown(first);
    // Comes after OnShown, since filling the page may change what the model answers for its
    // buttons.
    page->UpdateButtons();
}

// ---- the field-type dialog -------------------------------------------------------------------

CdSelectFieldType::CdSelectFieldType(wxWindow* parent, const std::string& name, int type)
    : wxDialog(parent, IDD_SELECT_FIELD_TYPE, "Field name and type"), m_name(name), m_type(type)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, FromDIP(6), FromDIP(8));
    grid->Add(Label(this, "Enter field name"), 0, wxALIGN_CENTER_VERTICAL);
    m_nameEdit = new wxTextCtrl(this, IDC_SFT_NAME, CodePageToWx(name), wxDefaultPosition, wxSize(FromDIP(180), -1));
    grid->Add(m_nameEdit, 1, wxEXPAND);
    grid->Add(Label(this, "Select field type"), 0, wxALIGN_CENTER_VERTICAL);
    m_typeChoice = new wxChoice(this, IDC_SFT_TYPE);
    for (const CFieldType& entry : GetFieldTypes())
        m_typeChoice->Append(CodePageToWx(entry.name));
    // A type outside the list leaves the choice without a selection, which reads back as -1.
    if (type >= 0 && type < int(m_typeChoice->GetCount()))
        m_typeChoice->SetSelection(type);
    grid->Add(m_typeChoice, 1, wxEXPAND);
    sizer->Add(grid, 0, wxALL, FromDIP(10));
    sizer->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, FromDIP(8));
    SetSizerAndFit(sizer);
    // One handler receives the dialog's button clicks. Those other than OK are skipped on, so
    // Cancel closes the dialog in the usual way.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
        if (event.GetId() != wxID_OK) {
            event.Skip();
            return;
        }
        // The values are stored before the check, so they can differ from the starting ones even
        // if OK is turned down and the dialog is then cancelled. ChangeField therefore reads them
        // only after wxID_OK.
        m_name = WxToCodePage(m_nameEdit->GetValue());
        m_type = m_typeChoice->GetSelection();
        if (CheckFieldTypeChoice(m_type))
            EndModal(wxID_OK);
    });
}
