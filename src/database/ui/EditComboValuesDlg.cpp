/*
 * Edits the values, caption, sort switch and default line of a list field or column in a modal
 * dialog, with a second dialog to pick a database column as the source of the values. The
 * CComboValuesEditor owned by the dialog holds the working state, which the list and the buttons
 * mirror. A command changes the editor first, then calls Rebuild on the list and UpdateButtons.
 * Edits and selections made inside the list end in the same two steps, but deferred through
 * CallAfter and with onChange leading to the buttons. OK calls Apply on the editor; Cancel closes
 * without it.
 */
#include "database/ui/EditComboValuesDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "forms/ListField.h"
#include "foundation/AppUtil.h"
#include "foundation/HelpTopic.h"
#include "foundation/Messages.h"
#include "platform/ui/WxDialogButtons.h"
#include "platform/ui/WxText.h"
#include "selector/ui/XEdit.h"
#include "topics/CollData.h"

namespace {

constexpr int kExtraLineSpacing = 4;

wxString Wx(const std::string& text) { return CodePageToWx(text); }

} // namespace

// ---- the value list --------------------------------------------------------------------------------

void CComboList::Rebuild()
{
    // Redrawing is held back while the old lines go and the new ones come in, and the Refresh at
    // the end shows the result.
    LockRedraw(false);
    // The old lines carry numbers in place of real pointers, so they are dropped without freeing
    // anything.
    ForgetLinesUnfreed();
    for (int i = 0; i < m_editor.GetLineCount(); ++i)
        InsertLine(i, reinterpret_cast<void*>(intptr_t(i + 1)));
    // The editor's selection wins; the line that was current in the list before is not kept.
    SetCurLineQuiet(m_editor.GetSelection());
    LockRedraw(true);
    Refresh();
}

// A line outside the editor's range gives an empty text. That covers the moments when list and
// editor disagree on the count, as between a delete in the editor and the Rebuild that follows.
std::string CComboList::GetDisplayLine(int line)
{
    return line >= 0 && line < m_editor.GetLineCount() ? m_editor.GetDisplayLine(line) : std::string();
}

std::string CComboList::GetLineText(int line)
{
    return line >= 0 && line < m_editor.GetLineCount() ? m_editor.GetLineText(line) : std::string();
}

bool CComboList::SetLineText(int line, const std::string& text)
{
    m_editor.Select(line);
    m_editor.SetLineText(line, text);
    // The rebuild replaces the lines the list engine is working on, so it waits until the engine's
    // call has returned.
    CallAfter([this] {
        Rebuild();
        if (onChange)
            onChange();
    });
    return true;
}

// Uses the question whether a line may be selected as the notice that the selection is changing.
// The answer of the base class is dropped and the reply is true for any line.
bool CComboList::CanSelectLine(int line)
{
    XListBox::CanSelectLine(line);
    // GetCurLine is read when the deferred call runs, once the list has had the chance to move;
    // read at once, it could still give the line being left.
    CallAfter([this] {
        m_editor.Select(GetCurLine());
        if (onChange)
            onChange();
    });
    return true;
}

void CComboList::OnLineOpened(int line)
{
    // List and editor are both put on the opened line before editing starts, because the deferred
    // call in CanSelectLine would bring the editor there only later.
    SetCurLine(line);
    m_editor.Select(line);
    BeginEdit();
}

// Return and Escape end the editing and keep the text; Ctrl+Return goes to the edit.
bool CComboList::OnEditKeyDown(int key, bool shift, bool ctrl)
{
    (void)shift;
    if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && !ctrl) {
        // Deferred so that the edit is not taken down inside its own key handler.
        CallAfter([this] { EndEdit(); });
        return false;
    }
    if (key == WXK_ESCAPE) {
        CallAfter([this] { EndEdit(); });
        return false;
    }
    return true;
}

// ---- the values editor -----------------------------------------------------------------------------

void CEditComboValuesDlg::AddCaptionBox(wxSizer* top)
{
    m_captionGroup = new wxStaticBox(this, IDC_CAPTION_GROUP, Wx(m_editor->GetCaptionLabel()));
    auto* captionBox = new wxStaticBoxSizer(m_captionGroup, wxVERTICAL);
    m_caption = new wxTextCtrl(captionBox->GetStaticBox(), IDC_CAPTION, Wx(m_editor->GetCaption()));
    captionBox->Add(m_caption, 0, wxEXPAND | wxALL, 4);
    top->Add(captionBox, 0, wxEXPAND | wxALL, 6);
    // A caption that may not be changed is still shown, greyed together with its frame, and OnOk
    // hands its text back as it was.
    if (!m_editor->IsCaptionEditable()) {
        m_caption->Disable();
        m_captionGroup->Disable();
    }
}

// The list of values with the buttons that edit it.
void CEditComboValuesDlg::AddValuesBox(wxSizer* top)
{
    auto* valuesBox = new wxStaticBoxSizer(wxHORIZONTAL, this, "Combo values:");
    wxWindow* group = valuesBox->GetStaticBox();
    m_list = new CComboList(*m_editor);
    m_list->Create(group, IDC_VALUES, wxDefaultPosition, wxSize(220, 180));
    m_list->SetListFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    (void)kExtraLineSpacing;
    // The callback uses buttons that are created further down. That works because the list calls
    // it only from deferred calls, which cannot run before this method is done.
    m_list->onChange = [this] { UpdateButtons(); };
    valuesBox->Add(m_list, 1, wxEXPAND | wxALL, 4);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    // Returns the button so that the caller can bind its handler; a pointer is kept only for those
    // that UpdateButtons changes, which leaves out Add.
    auto addButton = [&](int id, const char* label) {
        auto* button = new wxButton(group, id, label);
        buttons->Add(button, 0, wxEXPAND | wxBOTTOM, 3);
        return button;
    };
    addButton(IDC_ADD, "&Add")->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdd(); });
    m_delete = addButton(IDC_DELETE, "&Delete");
    m_delete->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        LogUserAction("Delete combobox value");
        // The open edit ends before the delete, while its line still exists, so its text cannot
        // land on the line that moves up into the place.
        m_list->EndEdit();
        m_editor->Delete();
        m_list->Rebuild();
        UpdateButtons();
    });
    m_default = addButton(IDC_DEFAULT, "Set Default");
    m_default->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        LogUserAction("Combobox values - remove default");
        m_editor->ToggleDefault();
        m_list->Rebuild();
        UpdateButtons();
    });
    m_sort = new wxCheckBox(group, IDC_SORT, "&Sort");
    buttons->Add(m_sort, 0, wxBOTTOM, 3);
    m_sort->SetValue(m_editor->IsSorted());
    m_sort->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        m_editor->SetSorted(m_sort->GetValue());
        m_list->Rebuild();
        UpdateButtons();
    });
    m_insert = addButton(IDC_INSERT, "&Insert");
    m_insert->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnInsert(); });
    m_up = addButton(IDC_UP, "Move &Up");
    m_up->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_editor->MoveUp();
        m_list->Rebuild();
        UpdateButtons();
    });
    m_down = addButton(IDC_DOWN, "Move Do&wn");
    m_down->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_editor->MoveDown();
        m_list->Rebuild();
        UpdateButtons();
    });
    valuesBox->Add(buttons, 0, wxALL, 4);
    top->Add(valuesBox, 1, wxEXPAND | wxLEFT | wxRIGHT, 6);
}

void CEditComboValuesDlg::AddButtonRow(wxSizer* top)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* lookup = new wxButton(this, IDC_LOOKUP, "Lookup data");
    lookup->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnLookup(); });
    row->Add(lookup);
    row->AddStretchSpacer();
    row->Add(NewOkCancelRow(this, {.helpId = wxID_HELP, .okText = "&OK", .cancelText = "&Cancel"}));
    // The row's buttons are found by their standard ids. These handlers do not call Skip, so
    // wxDialog's own handling of OK and Cancel does not close the dialog before the edit and the
    // caption are dealt with.
    FindWindow(wxID_OK)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); });
    FindWindow(wxID_CANCEL)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); });
    FindWindow(wxID_HELP)->Bind(wxEVT_BUTTON, [](wxCommandEvent&) {
        SetHelpTopic(kHelpTopic);
        ShowHelpTopic();
    });
    top->Add(row, 0, wxEXPAND | wxALL, 6);
}

// Escape ends an edit in the list before it cancels the dialog.
void CEditComboValuesDlg::BindCloseKeys()
{
    // Otherwise wxDialog would turn Escape into a press of Cancel by itself.
    SetEscapeId(wxID_NONE);
    // The hook gets keys before the focused control does. During an edit Escape is skipped on to
    // the list, whose OnEditKeyDown ends the edit.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE && !m_list->IsEditing()) {
            OnCancel();
            return;
        }
        event.Skip();
    });
    // Closing by the window frame ends the dialog even during an edit, unlike OnCancel, which then
    // stops after ending the edit.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
        m_list->EndEdit();
        EndModal(wxID_CANCEL);
    });
}

// The editor is made in the initializer list because the Add methods read the caption and the sort
// state from it. The list is filled and the buttons are updated only after all controls exist.
CEditComboValuesDlg::CEditComboValuesDlg(CElementData* element, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Edit Combo values", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_editor(std::make_unique<CComboValuesEditor>(element))
{
    SetHelpTopic(kHelpTopic);
    auto* top = new wxBoxSizer(wxVERTICAL);

    AddCaptionBox(top);
    AddValuesBox(top);
    AddButtonRow(top);
    BindCloseKeys();

    SetSizerAndFit(top);
    m_list->Rebuild();
    UpdateButtons();
    if (m_editor->GetLineCount() > 0)
        m_list->SetFocus();
}

CEditComboValuesDlg::~CEditComboValuesDlg() = default;

// Insert, Move Up and Move Down share one flag and come and go together, which is why the layout
// is redone at the end. Setting the check box from code sends no event, so this does not run into
// the sort handler again.
void CEditComboValuesDlg::UpdateButtons()
{
    const CComboValueButtons b = m_editor->GetButtons();
    m_delete->Enable(b.deleteEnabled);
    m_up->Enable(b.upEnabled);
    m_down->Enable(b.downEnabled);
    m_insert->Show(b.insertShown);
    m_up->Show(b.insertShown);
    m_down->Show(b.insertShown);
    m_default->SetLabel(Wx(b.defaultLabel));
    m_sort->SetValue(m_editor->IsSorted());
    Layout();
}

void CEditComboValuesDlg::OnAdd()
{
    m_list->EndEdit();
    m_editor->Add();
    m_list->Rebuild();
    UpdateButtons();
    m_list->SetFocus();
    // BeginEdit comes last, since Rebuild replaces the lines and takes over the editor's selection
    // as the line to edit.
    m_list->BeginEdit();
}

void CEditComboValuesDlg::OnInsert()
{
    m_list->EndEdit();
    m_editor->Insert();
    m_list->Rebuild();
    UpdateButtons();
    m_list->SetFocus();
    m_list->BeginEdit();
}

void CEditComboValuesDlg::OnLookup()
{
    m_list->EndEdit();
    // The typed caption reaches the editor even when the lookup selection is then cancelled.
    m_editor->SetCaption(WxToCodePage(m_caption->GetValue()));
    CSelectLookupField select(this);
    if (select.ShowModal() != wxID_OK || !select.GetResult())
        return;
    m_editor->LookupData(select.GetResult());
    m_list->Rebuild();
    UpdateButtons();
}

void CEditComboValuesDlg::OnOk()
{
    // The open edit and the caption are collected first, because Apply works from what the editor
    // holds.
    m_list->EndEdit();
    m_editor->SetCaption(WxToCodePage(m_caption->GetValue()));
    m_editor->Apply();
    EndModal(wxID_OK);
}

void CEditComboValuesDlg::OnCancel()
{
    // Cancel during an edit only ends that edit; closing the dialog takes a second press.
    if (m_list->IsEditing()) {
        m_list->EndEdit();
        return;
    }
    EndModal(wxID_CANCEL);
}

// ---- the lookup selection --------------------------------------------------------------------------

CSelectLookupField::CSelectLookupField(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Select lookup field", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY,
                              "Select Database and Field which you want to use for data lookup. Data from this field "
                              "will appear in the Combo field."),
             0, wxALL, 6);
    top->Add(new wxStaticText(this, wxID_ANY, "Database list"), 0, wxLEFT | wxRIGHT, 6);
    m_databases = new wxListCtrl(this, IDC_DATABASES, wxDefaultPosition, wxSize(420, 120),
                                 wxLC_REPORT | wxLC_SINGLE_SEL);
    top->Add(m_databases, 1, wxEXPAND | wxALL, 6);
    auto* lower = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxStaticText(this, wxID_ANY, "Field list. \nSelect Field which you want to use for data lookup."));
    // Created without a sort style: entry n of the list box has to stay the column at
    // m_columns[n].
    m_columnList = new wxListBox(this, IDC_COLUMNS, wxDefaultPosition, wxSize(200, 120));
    left->Add(m_columnList, 1, wxEXPAND);
    lower->Add(left, 1, wxEXPAND | wxRIGHT, 6);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(new wxStaticText(this, wxID_ANY, "Field data. \nThis list will appear in the Combo field."));
    m_preview = new wxTextCtrl(this, IDC_PREVIEW, wxString(), wxDefaultPosition, wxSize(200, 120),
                               wxTE_MULTILINE | wxTE_READONLY);
    right->Add(m_preview, 1, wxEXPAND);
    lower->Add(right, 1, wxEXPAND);
    top->Add(lower, 1, wxEXPAND | wxLEFT | wxRIGHT, 6);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddStretchSpacer();
    row->Add(NewOkCancelRow(this, {.okDefault = false}));
    FindWindow(wxID_OK)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); });
    top->Add(row, 0, wxEXPAND | wxALL, 6);
    SetSizerAndFit(top);

    // Room for a vertical scroll bar is taken off first. A remaining width of 400 gives columns of
    // 133 and 267, the second one taking the rounding rest.
    const int width = m_databases->GetClientSize().x - wxSystemSettings::GetMetric(wxSYS_VSCROLL_X);
    m_databases->InsertColumn(0, "Database name", wxLIST_FORMAT_LEFT, width / 3);
    m_databases->InsertColumn(1, "Database path", wxLIST_FORMAT_LEFT, width - width / 3);
    CCollectionData* root = nullptr;
    if (CElementData* file = CElementModel::GetRootFile())
        root = file->AsCollection();
    m_databaseRows = ListLookupDatabases(root);
    // Rows go in by the order of m_databaseRows, so a row number is also the index of its
    // database.
    for (size_t i = 0; i < m_databaseRows.size(); ++i) {
        const long row = m_databases->InsertItem(long(i), Wx(m_databaseRows[i]->GetCaption()));
        m_databases->SetItem(row, 1, Wx(LookupDatabasePath(*m_databaseRows[i])));
    }
    m_databases->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { ShowColumns(); });
    m_columnList->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { ShowColumnValues(); });
    // The initial -2 makes ShowColumns return at once while the dialog is being built; -1 releases
    // it, with no database shown yet.
    m_shownRow = -1;
}

void CSelectLookupField::ShowColumns()
{
    if (m_shownRow == -2)
        return;
    const long row = m_databases->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    // A repeated event for the same row would otherwise clear the chosen field and its preview.
    if (row == m_shownRow)
        return;
    m_shownRow = int(row);
    // Everything is emptied before the row is checked, so without a selection (-1) no columns of
    // the former database stay behind.
    m_columnList->Clear();
    m_preview->Clear();
    m_columns.clear();
    if (row < 0 || size_t(row) >= m_databaseRows.size())
        return;
    m_columns = LookupColumns(*m_databaseRows[size_t(row)]);
    for (CColumnData* column : m_columns)
        m_columnList->Append(Wx(LookupColumnCaption(*column)));
}

void CSelectLookupField::ShowColumnValues()
{
    const int selection = m_columnList->GetSelection();
    if (selection < 0 || size_t(selection) >= m_columns.size())
        return;
    m_preview->SetValue(Wx(GetColumnValuesText(*m_columns[size_t(selection)])));
}

// A missing database or field gives a message and keeps the dialog open. The result is set only
// when both are chosen, so GetResult stays null after any other ending.
void CSelectLookupField::OnOk()
{
    const long row = m_databases->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (row < 0 || size_t(row) >= m_databaseRows.size()) {
        SafeMessageBox("Please select a Database from the list first.", Msg::Ok | Msg::IconInformation);
        return;
    }
    const int selection = m_columnList->GetSelection();
    if (selection < 0 || size_t(selection) >= m_columns.size()) {
        SafeMessageBox("Please select a Field from the list first.", Msg::Ok | Msg::IconInformation);
        return;
    }
    m_result = m_columns[size_t(selection)];
    EndModal(wxID_OK);
}
