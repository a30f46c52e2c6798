/*
 * Puts PGP's questions to the user: which recipients, which signing key, which passphrase. The
 * host object builds a dialog on the stack for each question, runs it modally and writes the
 * output argument only after OK. Both key questions share one dialog, whose flag switches between
 * ticked rows and a single selected row. A row number in its list is also the index into its copy
 * of the keys, so the lookups rely on the rows keeping their inserted order.
 */
#include "crypto/ui/PgpDialogs.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "crypto/CryptoHost.h"
#include "platform/ui/WxDialogButtons.h"
#include "platform/ui/WxText.h"

namespace {

// Null when there is no application object; the dialogs are then given no parent.
wxWindow* TopWindow() { return wxTheApp ? wxTheApp->GetTopWindow() : nullptr; }

class CWxPgpHost : public IPgpHost
{
public:
    bool ChooseRecipients(const std::vector<CPgpKey>& keys, const std::vector<std::string>& defaults,
                          std::vector<std::string>& fingerprints) override
    {
        CPgpKeysDlg dialog(TopWindow(), kPgpRecipientsTitle, keys, defaults, true);
        if (dialog.ShowModal() != wxID_OK)
            return false;
        // Read while the dialog still exists, since the choice is held in its list control. OnOk()
        // has made sure that it is not empty.
        fingerprints = dialog.GetChosen();
        return true;
    }
    bool ChooseSigningKey(const std::vector<CPgpKey>& keys, std::string& fingerprint) override
    {
        CPgpKeysDlg dialog(TopWindow(), kPgpSigningTitle, keys, {}, false);
        if (dialog.ShowModal() != wxID_OK)
            return false;
        const std::vector<std::string> chosen = dialog.GetChosen();
        if (chosen.empty())
            return false;
        fingerprint = chosen.front();
        return true;
    }
    bool AskPassphrase(const CPgpPassphraseRequest& request, std::string& passphrase) override
    {
        CPgpPassphraseDlg dialog(TopWindow(), request);
        if (dialog.ShowModal() != wxID_OK)
            return false;
        passphrase = dialog.TakePassphrase();
        return true;
    }
};

} // namespace

CPgpKeysDlg::CPgpKeysDlg(wxWindow* parent, const std::string& title, const std::vector<CPgpKey>& keys,
                         const std::vector<std::string>& chosen, bool several)
    : wxDialog(parent, wxID_ANY, CodePageToWx(title), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_keys(keys), m_several(several)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, wxID_ANY, several ? "Recipients:" : "Signing key:"), 0, wxLEFT | wxTOP, 10);
    m_list = new wxListCtrl(this, IDC_KEYS, wxDefaultPosition, wxSize(560, 220),
                            wxLC_REPORT | (several ? 0 : wxLC_SINGLE_SEL));
    if (several)
        m_list->EnableCheckBoxes(true);
    m_list->AppendColumn("Name", wxLIST_FORMAT_LEFT, 300);
    m_list->AppendColumn("Key ID", wxLIST_FORMAT_LEFT, 170);
    m_list->AppendColumn("Validity", wxLIST_FORMAT_LEFT, 100);
    const wxColour grey = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
    for (std::size_t i = 0; i < m_keys.size(); ++i) {
        const CPgpKey& key = m_keys[i];
        const long row = m_list->InsertItem(static_cast<long>(i), CodePageToWx(key.userId));
        m_list->SetItem(row, 1, CodePageToWx("0x" + key.keyId));
        m_list->SetItem(row, 2, CodePageToWx(PgpKeyStateText(key)));
        // Unusable keys are greyed, not left out, which keeps row i on m_keys[i].
        if (!key.IsUsable())
            m_list->SetItemTextColour(row, grey);
        // Presets are matched by fingerprint; one naming an unusable key stays unticked.
        const bool preset = std::find(chosen.begin(), chosen.end(), key.fingerprint) != chosen.end();
        if (several && preset && key.IsUsable())
            m_list->CheckItem(row, true);
    }
    if (!m_keys.empty()) {
        // With a single choice the first row is also selected, so OK works at once if that key is
        // usable.
        m_list->SetItemState(0, wxLIST_STATE_FOCUSED | (several ? 0 : wxLIST_STATE_SELECTED),
                             wxLIST_STATE_FOCUSED | wxLIST_STATE_SELECTED);
    }
    column->Add(m_list, 1, wxALL | wxEXPAND, 10);
    column->Add(NewOkCancelRow(this, {.okText = "&OK", .cancelText = "&Cancel"}), 0, wxALL | wxALIGN_RIGHT, 6);
    SetSizerAndFit(column);

    // A key that cannot be used is never ticked.
    m_list->Bind(wxEVT_LIST_ITEM_CHECKED, [this](wxListEvent& event) {
        // The tick has already been made when this event comes, so it is taken back. That sends an
        // unchecked event, which has no handler here, so nothing loops.
        const long row = event.GetIndex();
        if (row >= 0 && static_cast<std::size_t>(row) < m_keys.size() && !m_keys[static_cast<std::size_t>(row)].IsUsable())
            m_list->CheckItem(row, false);
    });
    m_list->Bind(wxEVT_LIST_KEY_DOWN, [this](wxListEvent& event) {
        const long row = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
        if (m_several && event.GetKeyCode() == WXK_SPACE && row >= 0)
            m_list->CheckItem(row, !m_list->IsItemChecked(row));
        else
            event.Skip();
    });
    // Enter or a double click. A tick set here on an unusable key is undone by the handler above.
    m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent& event) {
        if (m_several)
            m_list->CheckItem(event.GetIndex(), !m_list->IsItemChecked(event.GetIndex()));
        else
            OnOk();
    });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
    m_list->SetFocus();
    CentreOnParent();
}

// Usability is tested here too, because a single-selection list lets the user select a grey row.
bool CPgpKeysDlg::IsChosen(long row) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= m_keys.size() || !m_keys[static_cast<std::size_t>(row)].IsUsable())
        return false;
    return m_several ? m_list->IsItemChecked(row) : (m_list->GetItemState(row, wxLIST_STATE_SELECTED) != 0);
}

// The result follows the order of the rows, not the order of ticking.
std::vector<std::string> CPgpKeysDlg::GetChosen() const
{
    std::vector<std::string> chosen;
    for (long row = 0; row < m_list->GetItemCount(); ++row)
        if (IsChosen(row))
            chosen.push_back(m_keys[static_cast<std::size_t>(row)].fingerprint);
    return chosen;
}

void CPgpKeysDlg::OnOk()
{
    // With nothing usable chosen, the dialog beeps and stays open, so a caller that gets wxID_OK
    // has at least one fingerprint.
    if (GetChosen().empty()) {
        wxBell();
        return;
    }
    EndModal(wxID_OK);
}

CPgpPassphraseDlg::CPgpPassphraseDlg(wxWindow* parent, const CPgpPassphraseRequest& request)
    : wxDialog(parent, wxID_ANY, CodePageToWx(request.title))
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    if (request.again)
        column->Add(new wxStaticText(this, wxID_ANY, "The passphrase was wrong."), 0, wxLEFT | wxRIGHT | wxTOP, 10);
    column->Add(new wxStaticText(this, wxID_ANY, CodePageToWx("Passphrase of " + request.keyText + ":")), 0,
                wxLEFT | wxRIGHT | wxTOP, 10);
    m_edit = new wxTextCtrl(this, IDC_PASSPHRASE, wxString(), wxDefaultPosition, wxSize(360, -1), wxTE_PASSWORD);
    column->Add(m_edit, 0, wxALL | wxEXPAND, 10);
    column->Add(NewOkCancelRow(this, {.okText = "&OK", .cancelText = "&Cancel"}), 0, wxALL | wxALIGN_RIGHT, 6);
    SetSizerAndFit(column);
    m_edit->SetFocus();
    CentreOnParent();
}

// Clears the edit after Cancel too, when TakePassphrase() has not been called.
CPgpPassphraseDlg::~CPgpPassphraseDlg() { m_edit->ChangeValue(wxString()); }

// Works once: the edit is emptied, so a second call returns an empty string.
std::string CPgpPassphraseDlg::TakePassphrase()
{
    std::string text = m_edit->GetValue().utf8_string();
    m_edit->ChangeValue(wxString());
    return text;
}

void InstallPgpUi()
{
    // Static, so that the installed pointer stays valid after this function returns.
    static CWxPgpHost host;
    CryptoHost().pgp.Install(&host);
}
