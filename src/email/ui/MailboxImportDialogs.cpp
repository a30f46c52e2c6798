/*
 * Builds the two modal dialogs of the import: one picks the source, the other shows mail folders
 * as a tree with check boxes. The source dialog stores its choice only on OK, so it is to be read
 * after ShowModal has returned wxID_OK. The tree dialog is itself the IMailboxTree that the import
 * object fills on the first showing and reads back on OK. Both sides name a line by its index in
 * m_items, with the hidden root at 0.
 */
#include "email/ui/MailboxImportDialogs.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/radiobut.h>
#include <wx/renderer.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "foundation/ui/HelpButton.h"
#include "platform/ui/WxText.h"

namespace {

constexpr int kSourceHelpTopic = 223;
constexpr int kTreeHelpTopic = 224;
constexpr int kUnchecked = 0;
constexpr int kChecked = 1;

// The two check-box pictures of the tree, drawn by the toolkit.
wxImageList* CheckBoxImages(wxWindow* window)
{
    const wxSize size = window->FromDIP(wxSize(16, 16));
    auto* images = new wxImageList(size.x, size.y, true);
    // The order counts: the plain box becomes image 0 and the ticked one image 1, the values of
    // kUnchecked and kChecked that serve as item states.
    for (int flags : {0, int(wxCONTROL_CHECKED)}) {
        wxBitmap bitmap(size);
        {
            // The block ends the memory DC, which has to release the bitmap before the image list
            // takes it.
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            wxRendererNative::Get().DrawCheckBox(window, dc, wxRect(size), flags);
        }
        images->Add(bitmap);
    }
    return images;
}

} // namespace

CImportDialog::CImportDialog(wxWindow* parent, const std::string& netscapeFolder)
    : wxDialog(parent, IDD, "Import e-mail messages"), m_netscapeFolder(netscapeFolder)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, wxString());
    wxWindow* frame = box->GetStaticBox();
    // wxRB_GROUP opens the group; the radio buttons created after it join in, so setting one
    // clears the others.
    m_outlookExpress = new wxRadioButton(frame, IDC_OUTLOOK_EXPRESS, "Microsoft &Outlook Express 5 and above",
                                         wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_netscape = new wxRadioButton(frame, IDC_NETSCAPE, "&Netscape Messenger 4");
    m_eudora = new wxRadioButton(frame, IDC_EUDORA, "&Eudora");
    m_messaging = new wxRadioButton(frame, IDC_MESSAGING, "Windows &Messaging && Microsoft Outlook");
    m_profiles = new wxChoice(frame, IDC_PROFILES);
    m_maildir = new wxRadioButton(frame, IDC_MAILDIR, "Mail&dir folders (Linux mail programs)");
    for (wxWindow* control : {static_cast<wxWindow*>(m_outlookExpress), static_cast<wxWindow*>(m_netscape),
                              static_cast<wxWindow*>(m_eudora), static_cast<wxWindow*>(m_messaging)})
        box->Add(control, 0, wxLEFT | wxRIGHT | wxTOP, 6);
    box->Add(m_profiles, 0, wxALL | wxEXPAND, 6);
    box->Add(m_maildir, 0, wxLEFT | wxRIGHT | wxBOTTOM, 6);
    column->Add(box, 0, wxALL | wxEXPAND, 12);
    column->Add(NewOkCancelHelpRow(this, kSourceHelpTopic), 0, wxLEFT | wxRIGHT | wxBOTTOM | wxALIGN_RIGHT, 12);
    for (int id : {int(IDC_OUTLOOK_EXPRESS), int(IDC_MESSAGING), int(IDC_NETSCAPE), int(IDC_EUDORA), int(IDC_MAILDIR)})
        Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { UpdateProfiles(); }, id);
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            // A disabled button is passed over even if it is set. The Maildir button is not
            // disabled anywhere here, so its value alone decides.
            m_source = SourceNone;
            if (m_outlookExpress->IsEnabled() && m_outlookExpress->GetValue())
                m_source = SourceOutlookExpress;
            else if (m_messaging->IsEnabled() && m_messaging->GetValue())
                m_source = SourceOutlook;
            else if (m_netscape->IsEnabled() && m_netscape->GetValue())
                m_source = SourceNetscape;
            else if (m_eudora->IsEnabled() && m_eudora->GetValue())
                m_source = SourceEudora;
            else if (m_maildir->GetValue())
                m_source = SourceMaildir;
            EndModal(wxID_OK);
        },
        wxID_OK);
    SetSizerAndFit(column);
    CentreOnParent();
}

int CImportDialog::ShowModal()
{
    SetHelpTopic(kSourceHelpTopic);
    // The store folder is asked in the folder picker, so that source is always offered; the
    // local folders only when a profile has them. Messaging profiles and a running Eudora do not
    // exist here.
    m_messaging->Enable(false);
    m_profiles->Enable(false);
    m_eudora->Enable(false);
    m_netscape->Enable(!m_netscapeFolder.empty());
    // Thunderbird's folders are preselected when there are any, else Outlook Express, so the
    // dialog starts with an enabled source set.
    if (m_netscape->IsEnabled())
        m_netscape->SetValue(true);
    else
        m_outlookExpress->SetValue(true);
    if (wxWindow* ok = FindWindow(wxID_OK))
        ok->SetFocus();
    // SetValue sends no radio button event, so the profile list has to be brought into step by
    // hand.
    UpdateProfiles();
    return wxDialog::ShowModal();
}

void CImportDialog::UpdateProfiles() { m_profiles->Enable(m_messaging->IsEnabled() && m_messaging->GetValue()); }

CMailboxesImportDlg::CMailboxesImportDlg(wxWindow* parent, CMailboxesImport& import)
    : wxDialog(parent, IDD, "Import e-mail messages", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_import(import)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, wxID_ANY, "Select Mail Boxes to Import"), 0, wxLEFT | wxRIGHT | wxTOP, 12);
    m_tree = new wxTreeCtrl(this, IDC_TREE, wxDefaultPosition, FromDIP(wxSize(320, 300)),
                            wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE | wxBORDER_SUNKEN);
    // AssignStateImageList hands the image list over to the tree, which deletes it;
    // SetStateImageList would leave that to the dialog.
    m_tree->AssignStateImageList(CheckBoxImages(m_tree));
    column->Add(m_tree, 1, wxALL | wxEXPAND, 12);
    column->Add(NewOkCancelHelpRow(this, kTreeHelpTopic), 0, wxLEFT | wxRIGHT | wxBOTTOM | wxALIGN_RIGHT, 12);
    // Entry 0 stands for the hidden root and must exist before the import inserts anything, as
    // parent 0 means the top level.
    m_items.push_back({m_tree->AddRoot(wxString()), std::string(), nullptr, {}});
    m_tree->Bind(wxEVT_TREE_STATE_IMAGE_CLICK, [this](wxTreeEvent& event) { Toggle(event.GetItem()); });
    m_tree->Bind(wxEVT_TREE_KEY_DOWN, [this](wxTreeEvent& event) {
        // Space works on the selected line like a click on its box. Other keys are skipped, so
        // that the tree still handles arrows and the like.
        if (event.GetKeyCode() == WXK_SPACE && m_tree->GetSelection().IsOk())
            Toggle(m_tree->GetSelection());
        else
            event.Skip();
    });
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            // The checks are read from the root entry down while the tree still exists. Cancel
            // does not come through here, so it reads none.
            m_import.ReadMailboxChecks(*this, 0, std::string());
            EndModal(wxID_OK);
        },
        wxID_OK);
    SetSizerAndFit(column);
    CentreOnParent();
}

int CMailboxesImportDlg::ShowModal()
{
    SetHelpTopic(kSourceHelpTopic);
    // A size of 1 means that only the root is there and the tree is still to be filled. Showing
    // the dialog again keeps the lines and checks it has, without duplicates.
    if (m_items.size() == 1) {
        m_import.FillMailboxTree(*this);
        wxTreeItemIdValue cookie;
        const wxTreeItemId first = m_tree->GetFirstChild(m_items[0].id, cookie);
        if (first.IsOk())
            m_tree->SelectItem(first);
    }
    m_tree->SetFocus();
    return wxDialog::ShowModal();
}

// Returns the new line's index in m_items. The first folder under the root gets 1; a subfolder
// then inserted with parent 1 gets 2, and entry 1 lists 2 among its children. Entries are only
// appended, so an index stays valid as long as the dialog lives. A parent has to be inserted
// before its children.
IMailboxTree::Item CMailboxesImportDlg::InsertItem(Item parent, const std::string& text, void* data)
{
    const wxTreeItemId id = m_tree->AppendItem(m_items[size_t(parent)].id, CodePageToWx(text));
    m_tree->SetItemState(id, kUnchecked);
    m_items.push_back({id, text, data, {}});
    const Item item = Item(m_items.size() - 1);
    // The parent is looked up by index again, because push_back may have moved the entries and a
    // reference taken earlier would dangle.
    m_items[size_t(parent)].children.push_back(item);
    // A root hidden by wxTR_HIDE_ROOT can't be expanded. Other parents are expanded here, once
    // they have a child to show.
    if (parent != 0)
        m_tree->Expand(m_items[size_t(parent)].id);
    return item;
}

void CMailboxesImportDlg::SetCheck(Item item, bool checked)
{
    m_tree->SetItemState(m_items[size_t(item)].id, checked ? kChecked : kUnchecked);
}

bool CMailboxesImportDlg::GetCheck(Item item) { return m_tree->GetItemState(m_items[size_t(item)].id) == kChecked; }

std::vector<IMailboxTree::Item> CMailboxesImportDlg::Children(Item parent) { return m_items[size_t(parent)].children; }

void* CMailboxesImportDlg::GetData(Item item) { return m_items[size_t(item)].data; }

std::string CMailboxesImportDlg::GetText(Item item) { return m_items[size_t(item)].text; }

// Searches from 1 on, as 0 is the root and can therefore also mean "not found".
IMailboxTree::Item CMailboxesImportDlg::ItemOf(const wxTreeItemId& id) const
{
    for (size_t i = 1; i < m_items.size(); ++i)
        if (m_items[i].id == id)
            return Item(i);
    return 0;
}

// An id without an entry gives 0 and is ignored. Only the line itself changes; its children keep
// their checks.
void CMailboxesImportDlg::Toggle(const wxTreeItemId& id)
{
    if (const Item item = ItemOf(id))
        SetCheck(item, !GetCheck(item));
}

bool RunMailboxesImportDialog(wxWindow* parent, CMailboxesImport& import)
{
    CMailboxesImportDlg dialog(parent, import);
    return dialog.ShowModal() == wxID_OK;
}
