#include "dialogs/ui/ChangePathWizard.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <string>

#include "dialogs/ChangePath.h"
#include "elements/ElementsHost.h"
#include "foundation/Messages.h"
#include "foundation/UtilFiles.h"
#include "foundation/ui/FileDlg.h"
#include "platform/ui/WxText.h"
#include "topics/ElementFactory.h"

namespace {

// A page with its corner folded; a missing file's page is crossed out in red.
wxBitmap LinkImage(bool missing)
{
    wxBitmap bitmap(16, 16);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    const wxPoint page[] = {{3, 1}, {10, 1}, {13, 4}, {13, 14}, {3, 14}};
    dc.DrawPolygon(5, page);
    dc.DrawLine(10, 1, 10, 4);
    dc.DrawLine(10, 4, 13, 4);
    if (missing) {
        dc.SetPen(wxPen(wxColour(255, 0, 0), 2));
        dc.DrawLine(2, 2, 14, 14);
        dc.DrawLine(14, 2, 2, 14);
    }
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

wxStaticText* Text(wxWindow* parent, int id, const char* text, int width)
{
    auto* label = new wxStaticText(parent, id, text);
    label->Wrap(width);
    return label;
}

void EnableButton(wxWizard* wizard, int id, bool enable)
{
    if (wxWindow* button = wizard->FindWindow(id))
        button->Enable(enable);
}

} // namespace

// ---- Page 0: the links ------------------------------------------------------------------------

CChangePathPage0::CChangePathPage0(wxWizard* wizard, CElementData* root) : wxWizardPageSimple(wizard)
{
    SetId(IDD);
    const int width = FromDIP(360);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(Text(this, wxID_ANY,
                    "This Wizard will help you to change the path to linked files in case the physical location of "
                    "such files changed.",
                    width),
               0, wxBOTTOM, 8);
    auto* select = Text(this, IDC_SELECT, "Select files to change location.", width);
    sizer->Add(select, 0, wxBOTTOM, 4);
    m_list = new wxListCtrl(this, IDC_LIST, wxDefaultPosition, wxSize(width, FromDIP(180)),
                            wxLC_REPORT | wxLC_NO_HEADER);
    auto* images = new wxImageList(16, 16, true, 2);
    images->Add(LinkImage(false));
    images->Add(LinkImage(true));
    m_list->AssignImageList(images, wxIMAGE_LIST_SMALL);
    m_list->InsertColumn(0, "Path", wxLIST_FORMAT_LEFT,
                         width - wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this) - 4);
    sizer->Add(m_list, 1, wxEXPAND);
    auto* none = Text(this, IDC_NONE,
                      "You have no File Links to change. You can create one by choosing Insert | File | Manager and "
                      "selecting a file to link",
                      width);
    sizer->Add(none, 0, wxTOP, 4);
    SetSizer(sizer);

    m_links = CollectFileLinks(root);
    for (std::size_t i = 0; i < m_links.size(); ++i) {
        const std::string& path = m_links[i]->GetPath();
        const long row = m_list->InsertItem(long(i), CodePageToWx(path), FileExists(path) ? 0 : 1);
        m_list->SetItemData(row, long(i));
    }
    if (m_links.empty()) {
        m_list->Hide();
        select->Hide();
    } else {
        none->Hide();
        m_list->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                             wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    }
    m_list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { UpdateButtons(); });
    m_list->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) { UpdateButtons(); });
}

std::vector<CFileLinkData*> CChangePathPage0::GetSelectedLinks() const
{
    std::vector<CFileLinkData*> links;
    for (long row = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row >= 0;
         row = m_list->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
        const auto index = static_cast<std::size_t>(m_list->GetItemData(row));
        if (index < m_links.size())
            links.push_back(m_links[index]);
    }
    return links;
}

void CChangePathPage0::UpdateButtons()
{
    auto* wizard = static_cast<wxWizard*>(GetParent());
    EnableButton(wizard, wxID_FORWARD, m_list->GetSelectedItemCount() > 0);
    EnableButton(wizard, wxID_BACKWARD, false);
    if (m_list->IsShown())
        m_list->SetFocus();
}

// ---- Page 1: drive or folder --------------------------------------------------------------------

CChangePathPage1::CChangePathPage1(wxWizard* wizard) : wxWizardPageSimple(wizard)
{
    SetId(IDD);
    m_driveMode = new wxRadioButton(this, IDC_DRIVE_MODE,
                                    "Change Drive Letter  (in case the files were moved to another drive)",
                                    wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_folderMode = new wxRadioButton(this, IDC_FOLDER_MODE,
                                     "Change Directory (in case the files were moved to another folder)");
    wxArrayString letters;
    for (const std::string& letter : ChangePathDriveLetters())
        letters.Add(letter);
    m_drive = new wxChoice(this, IDC_DRIVE, wxDefaultPosition, wxDefaultSize, letters);
    m_drive->SetStringSelection("C");
    m_folder = new wxTextCtrl(this, IDC_FOLDER);
    m_browse = new wxButton(this, IDC_BROWSE, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_driveMode, 0, wxBOTTOM, 4);
    auto* drive = new wxBoxSizer(wxHORIZONTAL);
    drive->Add(new wxStaticText(this, wxID_ANY, "Select new drive"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    drive->Add(m_drive);
    sizer->Add(drive, 0, wxLEFT | wxBOTTOM, 16);
    sizer->Add(m_folderMode, 0, wxBOTTOM, 4);
    auto* folder = new wxBoxSizer(wxHORIZONTAL);
    folder->Add(new wxStaticText(this, wxID_ANY, "Choose new directory"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    folder->Add(m_folder, 1, wxRIGHT, 4);
    folder->Add(m_browse);
    sizer->Add(folder, 0, wxEXPAND | wxLEFT, 16);
    SetSizer(sizer);
    m_driveMode->SetValue(true);

    m_driveMode->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { UpdateButtons(); });
    m_folderMode->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { UpdateButtons(); });
    m_folder->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { UpdateButtons(); });
    m_browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Browse(); });
}

int CChangePathPage1::GetMode() const { return m_folderMode->GetValue() ? kChangeFolder : kChangeDrive; }

std::string CChangePathPage1::GetDrive() const { return WxToCodePage(m_drive->GetStringSelection()); }

std::string CChangePathPage1::GetFolder() const { return WxToCodePage(m_folder->GetValue()); }

void CChangePathPage1::UpdateButtons()
{
    const bool folderMode = GetMode() == kChangeFolder;
    m_drive->Enable(!folderMode);
    m_folder->Enable(folderMode);
    m_browse->Enable(folderMode);
    auto* wizard = static_cast<wxWizard*>(GetParent());
    EnableButton(wizard, wxID_BACKWARD, true);
    EnableButton(wizard, wxID_FORWARD, !folderMode || !m_folder->GetValue().empty());
}

void CChangePathPage1::Browse()
{
    std::string folder = GetFolder();
    if (BrowseForFolder(folder, "Choose a new directory for selected files", this))
        m_folder->ChangeValue(CodePageToWx(folder));
    UpdateButtons();
}

// ---- Page 2: confirmation -----------------------------------------------------------------------

CChangePathPage2::CChangePathPage2(wxWizard* wizard) : wxWizardPageSimple(wizard)
{
    SetId(IDD);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(new wxStaticBitmap(this, IDC_ICON, wxArtProvider::GetBitmap(wxART_WARNING, wxART_MESSAGE_BOX)), 0,
               wxRIGHT, 12);
    auto* texts = new wxBoxSizer(wxVERTICAL);
    texts->Add(new wxStaticText(this, wxID_ANY, "Press FINISH button to complete the action, or BACK to change options."),
               0, wxBOTTOM, 12);
    texts->Add(new wxStaticText(this, wxID_ANY, "IMPORTANT: This action can't be undone."));
    sizer->Add(texts, 1);
    SetSizer(sizer);
}

// ---- Wizard -------------------------------------------------------------------------------------

CChangePathWizard::CChangePathWizard(CElementData* root, const wxString& title) : wxWizard(nullptr, wxID_ANY, title)
{
    m_page0 = new CChangePathPage0(this, root);
    m_page1 = new CChangePathPage1(this);
    m_page2 = new CChangePathPage2(this);
    wxWizardPageSimple::Chain(m_page0, m_page1);
    wxWizardPageSimple::Chain(m_page1, m_page2);
    GetPageAreaSizer()->Add(m_page0);
    GetPageAreaSizer()->Add(m_page1);
    Bind(wxEVT_WIZARD_PAGE_SHOWN, &CChangePathWizard::OnPageShown, this);
    Bind(wxEVT_WIZARD_PAGE_CHANGING, [this](wxWizardEvent& event) {
        // Next stays off without a selection; a key press must not pass by it.
        if (event.GetDirection() && event.GetPage() == m_page0 && m_page0->GetSelectedLinks().empty())
            event.Veto();
    });
    Bind(wxEVT_WIZARD_FINISHED, &CChangePathWizard::OnFinished, this);
}

bool CChangePathWizard::Run() { return RunWizard(m_page0); }

void CChangePathWizard::OnPageShown(wxWizardEvent& event)
{
    event.Skip();
    if (event.GetPage() == m_page0)
        m_page0->UpdateButtons();
    else if (event.GetPage() == m_page1)
        m_page1->UpdateButtons();
    else {
        EnableButton(this, wxID_BACKWARD, true);
        EnableButton(this, wxID_FORWARD, true);
    }
}

void CChangePathWizard::OnFinished(wxWizardEvent&)
{
    const CChangePathResult result =
        ChangeLinkPaths(m_page0->GetSelectedLinks(), m_page1->GetMode(), m_page1->GetDrive(), m_page1->GetFolder());
    ElementsHost().selector.Get().RedrawSelector();
    if (result.unchanged > 0)
        SafeMessageBox(std::to_string(result.unchanged) +
                           " of the selected file links have no drive letter in their path; they were not changed.",
                       Msg::IconInformation);
}
