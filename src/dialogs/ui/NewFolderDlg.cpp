#include "dialogs/ui/NewFolderDlg.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include <memory>
#include <mutex>

#include "foundation/FoundationHost.h"
#include "foundation/HelpTopic.h"
#include "foundation/Messages.h"
#include "platform/ui/WxText.h"
#include "selector/SmartFolders.h"
#include "platform/ui/WxDialogButtons.h"

namespace {

// User-interface thread only.
// The folder mode last confirmed; the dialog always sets it to 2.
int g_lastFolderMode = 2;

std::string DescribeCondition(const CFolderCondition& condition)
{
    std::string text;
    condition.Describe(text);
    return text;
}

} // namespace

CNewFolderDlg::CNewFolderDlg(wxWindow* parent, CFolderData& folder, bool isNew)
    : CFixPosDialog(parent, IDD, isNew ? "New Smart Folder" : "Smart Folder Properties", "CNewFolderDlg"),
      m_folder(folder)
{
    for (const CFolderCondition* condition : folder) m_conditions.push_back(new CFolderCondition(*condition));

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, wxID_ANY, "&Folder Name:"), 0, wxLEFT | wxRIGHT | wxTOP, 10);
    m_name = new wxTextCtrl(this, IDC_NAME, CodePageToWx(folder.m_strName), wxDefaultPosition, wxSize(320, -1));
    column->Add(m_name, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    column->Add(new wxStaticText(this, wxID_ANY, "&Conditions"), 0, wxLEFT | wxRIGHT | wxTOP, 10);

    auto* middle = new wxBoxSizer(wxHORIZONTAL);
    m_list = new wxListBox(this, IDC_CONDITIONS, wxDefaultPosition, wxSize(320, 150));
    for (const CFolderCondition* condition : m_conditions) m_list->Append(CodePageToWx(DescribeCondition(*condition)));
    middle->Add(m_list, 1, wxEXPAND | wxRIGHT, 8);
    auto* side = new wxBoxSizer(wxVERTICAL);
    const auto addButton = [&](int id, const char* text) {
        auto* button = new wxButton(this, id, text);
        side->Add(button, 0, wxEXPAND | wxBOTTOM, 4);
        return button;
    };
    addButton(IDC_NEW, "&New...");
    addButton(IDC_REMOVE, "&Remove");
    addButton(IDC_EDIT, "&Edit...");
    addButton(IDC_UP, "&Up");
    addButton(IDC_DOWN, "&Down");
    m_not = new wxToggleButton(this, IDC_NOT, "NO&T");
    m_or = new wxToggleButton(this, IDC_OR, "&OR");
    m_and = new wxToggleButton(this, IDC_AND, "&AND");
    for (wxToggleButton* button : {m_not, m_or, m_and}) side->Add(button, 0, wxEXPAND | wxBOTTOM, 4);
    middle->Add(side, 0);
    column->Add(middle, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);

    column->Add(new wxStaticText(this, wxID_ANY,
                                 "Note:  If the first condition in the list contains [AND] operator, then this "
                                 "condition is applied only to items which were added manually to the Folder."),
                0, wxLEFT | wxRIGHT | wxTOP, 10);
    column->Add(new wxStaticText(this, wxID_ANY,
                                 "If the first condition has [OR] operator, then it will be applied to all items in "
                                 "Folder's search range and all items which were added manually."),
                0, wxLEFT | wxRIGHT | wxTOP, 10);
    for (wxSizerItem* item : column->GetChildren())
        if (auto* note = dynamic_cast<wxStaticText*>(item->GetWindow()); note && note->GetLabel().length() > 40)
            note->Wrap(420);

    column->Add(NewOkCancelRow(this, {.okId = IDC_OK, .helpId = IDC_HELP, .okText = "O&K"}), 0, wxALL | wxALIGN_RIGHT, 6);
    m_ok = static_cast<wxButton*>(FindWindow(IDC_OK));
    SetAffirmativeId(IDC_OK);
    SetSizerAndFit(column);

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnNew(); }, IDC_NEW);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnEdit(); }, IDC_EDIT);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRemove(); }, IDC_REMOVE);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnMove(-1); }, IDC_UP);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnMove(1); }, IDC_DOWN);
    for (int id : {int(IDC_NOT), int(IDC_OR), int(IDC_AND)})
        Bind(wxEVT_TOGGLEBUTTON, [this, id](wxCommandEvent&) { OnOperator(id); }, id);
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) {
        SetHelpTopic(kHelpTopic);
        ShowHelpTopic();
    }, IDC_HELP);
    m_list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { UpdateButtons(); });
    m_list->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnEdit(); });
    m_name->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { UpdateButtons(); });
    if (!m_conditions.empty()) m_list->SetSelection(0);
    UpdateButtons();
    m_name->SetFocus();
    m_name->SelectAll();
    CentreOnParent();
}

CNewFolderDlg::~CNewFolderDlg()
{
    for (CFolderCondition* condition : m_conditions) delete condition;
}

int CNewFolderDlg::Selected() const
{
    const int row = m_list->GetSelection();
    return row >= 0 && row < int(m_conditions.size()) ? row : -1;
}

void CNewFolderDlg::Select(int row)
{
    if (row >= 0 && row < int(m_list->GetCount()))
        m_list->SetSelection(row);
    UpdateButtons();
}

void CNewFolderDlg::UpdateButtons()
{
    const int row = Selected();
    const int count = int(m_conditions.size());
    const uint16_t mode = row >= 0 ? m_conditions[std::size_t(row)]->GetMode() : 0;
    m_ok->Enable(!m_name->GetValue().IsEmpty());
    FindWindow(IDC_REMOVE)->Enable(row >= 0);
    FindWindow(IDC_EDIT)->Enable(row >= 0);
    m_not->Enable(row >= 0);
    m_not->SetValue(row >= 0 && (mode & CFolderCondition::OP_NOT));
    m_or->Enable(row >= 0 && !(mode & CFolderCondition::OP_OR));
    m_or->SetValue(row >= 0 && (mode & CFolderCondition::OP_OR));
    m_and->Enable(row >= 0 && !(mode & CFolderCondition::OP_AND));
    m_and->SetValue(row >= 0 && (mode & CFolderCondition::OP_AND));
    FindWindow(IDC_UP)->Enable(row > 0);
    FindWindow(IDC_DOWN)->Enable(row >= 0 && row < count - 1);
}

void CNewFolderDlg::RewriteRow(int row)
{
    m_list->SetString(unsigned(row), CodePageToWx(DescribeCondition(*m_conditions[std::size_t(row)])));
    m_list->SetSelection(row);
}

void CNewFolderDlg::InsertRow(int at, CFolderCondition* condition)
{
    m_conditions.insert(m_conditions.begin() + at, condition);
    m_list->Insert(CodePageToWx(DescribeCondition(*condition)), unsigned(at));
    Select(at);
}

POINT CNewFolderDlg::ButtonPoint(int id) const
{
    const wxPoint point = FindWindow(id)->GetScreenPosition();
    return POINT{point.x, point.y};
}

void CNewFolderDlg::OnNew()
{
    // Without a "By Type" menu of show-only filters the one choice is taken at once.
    auto condition = std::make_unique<CFolderCondition>();
    condition->SetType(CFolderCondition::KIND_SEARCH, 0);
    if (!condition->Edit(this, ButtonPoint(IDC_NEW))) return;
    const int row = Selected();
    InsertRow(row >= 0 ? row + 1 : int(m_conditions.size()), condition.release());
}

void CNewFolderDlg::OnEdit()
{
    const int row = Selected();
    if (row < 0) return;
    if (m_conditions[std::size_t(row)]->Edit(this, ButtonPoint(IDC_EDIT))) RewriteRow(row);
    UpdateButtons();
}

void CNewFolderDlg::OnRemove()
{
    const int row = Selected();
    if (row < 0) return;
    delete m_conditions[std::size_t(row)];
    m_conditions.erase(m_conditions.begin() + row);
    m_list->Delete(unsigned(row));
    if (m_conditions.empty()) {
        UpdateButtons();
        m_list->SetFocus();
        return;
    }
    Select(row < int(m_conditions.size()) ? row : row - 1);
}

void CNewFolderDlg::OnMove(int step)
{
    const int row = Selected();
    const int to = row + step;
    if (row < 0 || to < 0 || to >= int(m_conditions.size())) return;
    std::swap(m_conditions[std::size_t(row)], m_conditions[std::size_t(to)]);
    m_list->SetString(unsigned(row), CodePageToWx(DescribeCondition(*m_conditions[std::size_t(row)])));
    RewriteRow(to);
    UpdateButtons();
    if (to == 0 || to == int(m_conditions.size()) - 1) m_list->SetFocus();
}

void CNewFolderDlg::OnOperator(int button)
{
    const int row = Selected();
    if (row < 0) {
        UpdateButtons();
        return;
    }
    CFolderCondition& condition = *m_conditions[std::size_t(row)];
    if (button == IDC_NOT)
        condition.SetNot(!(condition.GetMode() & CFolderCondition::OP_NOT));
    else if (button == IDC_OR)
        condition.SetOr();
    else
        condition.SetAnd();
    RewriteRow(row);
    UpdateButtons();
    m_list->SetFocus();
}

bool CNewFolderDlg::Validate()
{
    const std::string name = WxToCodePage(m_name->GetValue());
    const char* refusal = nullptr;
    if (name.empty())
        refusal = "Please specify the Folder name.";
    else if (FindFolderByName(name, IndexOfFolder(&m_folder)) >= 0)
        refusal = "Folder already exists.\nPlease specify a different name.";
    if (refusal) {
        FoundationHost().messages.Get().ShowMessage(refusal, Msg::IconInformation);
        m_name->SetFocus();
        return false;
    }
    g_lastFolderMode = 2;
    m_folder.m_strName = name;
    m_folder.DeleteConditions();
    m_folder.assign(m_conditions.begin(), m_conditions.end());
    m_conditions.clear();
    return true;
}

bool EditFolderDialog(wxWindow* parent, CFolderData& folder, bool isNew)
{
    CNewFolderDlg dialog(parent, folder, isNew);
    return dialog.DoModal() == CNewFolderDlg::IDC_OK;
}
