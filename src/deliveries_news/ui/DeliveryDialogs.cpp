#include "deliveries_news/ui/DeliveryDialogs.h"

#include <memory>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>

#include "crypto/Pgp.h"
#include "deliveries_news/AddressBookAnswers.h"
#include "deliveries_news/AutoEncryption.h"
#include "deliveries_news/Delivery.h"
#include "deliveries_news/DeliveryEditing.h"
#include "deliveries_news/ui/HeaderTopicView.h"
#include "foundation/AppUtil.h"
#include "foundation/HelpTopic.h"
#include "foundation/Messages.h"
#include "platform/ui/WxDialogButtons.h"
#include "platform/ui/WxText.h"

namespace {

// ---- E-mail Addresses ---------------------------------------------------------------------------

class CDeliveryAddressesDialog : public wxDialog
{
public:
    CDeliveryAddressesDialog(wxWindow* parent, CDeliveryData& delivery)
        : wxDialog(parent, wxID_ANY, "E-mail Addresses"), m_delivery(delivery), m_work(delivery)
    {
        SetHelpTopic(218);
        auto* outer = new wxBoxSizer(wxVERTICAL);
        auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "&E-mail addresses:");
        auto* newRow = new wxBoxSizer(wxHORIZONTAL);
        newRow->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY, "&New:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
        m_new = new wxTextCtrl(box->GetStaticBox(), wxID_ANY, wxString(), wxDefaultPosition, wxSize(220, -1));
        newRow->Add(m_new, 1, wxRIGHT, 4);
        auto* add = new wxButton(box->GetStaticBox(), wxID_ANY, "&Add");
        newRow->Add(add, 0);
        box->Add(newRow, 0, wxEXPAND | wxALL, 4);
        auto* listRow = new wxBoxSizer(wxHORIZONTAL);
        m_list = new wxListCtrl(box->GetStaticBox(), wxID_ANY, wxDefaultPosition, wxSize(260, 120),
                                wxLC_REPORT | wxLC_NO_HEADER | wxLC_SORT_ASCENDING | wxLC_EDIT_LABELS);
        m_list->InsertColumn(0, "E-mail Address", wxLIST_FORMAT_LEFT, 240);
        listRow->Add(m_list, 1, wxEXPAND | wxRIGHT, 4);
        auto* side = new wxBoxSizer(wxVERTICAL);
        m_edit = new wxButton(box->GetStaticBox(), wxID_ANY, "&Edit");
        m_remove = new wxButton(box->GetStaticBox(), wxID_ANY, "&Remove");
        m_setDefault = new wxButton(box->GetStaticBox(), wxID_ANY, "&Set as Default");
        side->Add(m_edit, 0, wxEXPAND | wxBOTTOM, 4);
        side->Add(m_remove, 0, wxEXPAND | wxBOTTOM, 4);
        side->Add(m_setDefault, 0, wxEXPAND);
        listRow->Add(side, 0);
        box->Add(listRow, 1, wxEXPAND | wxALL, 4);
        outer->Add(box, 1, wxEXPAND | wxALL, 8);
        outer->Add(NewOkCancelRow(this, COkCancelRow{.helpId = wxID_HELP, .okText = "&OK", .cancelText = "&Cancel",
                                                     .okDefault = false}),
                   0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 8);
        SetSizerAndFit(outer);

        add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdd(); });
        m_edit->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnEdit(); });
        m_remove->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRemove(); });
        m_setDefault->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSetAsDefault(); });
        Bind(wxEVT_BUTTON, [](wxCommandEvent&) { ShowRecipientHelp(); }, wxID_HELP);
        m_list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { UpdateButtons(); });
        m_list->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) { UpdateButtons(); });
        m_list->Bind(wxEVT_LIST_ITEM_FOCUSED, [this](wxListEvent&) { UpdateButtons(); });
        m_list->Bind(wxEVT_LIST_BEGIN_LABEL_EDIT, [this](wxListEvent& event) {
            if (wxTextCtrl* edit = m_list->GetEditControl())
                edit->SetValue(CodePageToWx(m_work.GetEntries()[size_t(m_list->GetItemData(event.GetIndex()))]));
        });
        m_list->Bind(wxEVT_LIST_END_LABEL_EDIT, [this](wxListEvent& event) {
            if (event.IsEditCancelled())
                return;
            m_work.Edit(int(m_list->GetItemData(event.GetIndex())), WxToCodePage(event.GetLabel()));
            event.Veto();
            CallAfter([this] { Refill(-1); });
        });
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);

        Refill(-1);
        if (m_delivery.m_findHitPosition >= 0) {
            SelectEntry(m_delivery.m_findHitPosition);
            m_delivery.m_findHitPosition = -1;
        }
        UpdateButtons();
        CentreOnParent();
    }

private:
    std::vector<long> SelectedRows() const
    {
        std::vector<long> rows;
        for (long row = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row >= 0;
             row = m_list->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
            rows.push_back(row);
        return rows;
    }
    long FocusedRow() const { return m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED); }
    void SelectEntry(int entry)
    {
        for (long row = 0; row < m_list->GetItemCount(); ++row)
            if (int(m_list->GetItemData(row)) == entry) {
                m_list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                     wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
                m_list->SetFocus();
            }
    }
    void Refill(int select)
    {
        m_list->DeleteAllItems();
        const std::vector<std::string>& entries = m_work.GetEntries();
        for (size_t i = 0; i < entries.size(); ++i) {
            const long row = m_list->InsertItem(long(i), CodePageToWx(m_work.GetLabel(int(i))));
            m_list->SetItemData(row, long(i));
        }
        m_list->Enable(!entries.empty());
        if (select >= 0)
            SelectEntry(select);
        UpdateButtons();
    }
    void UpdateButtons()
    {
        const std::vector<long> selected = SelectedRows();
        const long focused = FocusedRow();
        const bool one = selected.size() == 1 && focused >= 0;
        m_remove->Enable(!selected.empty());
        m_edit->Enable(one);
        m_setDefault->Enable(one && int(m_list->GetItemData(focused)) != m_work.GetDefault());
    }
    void OnAdd()
    {
        const int added = m_work.Add(WxToCodePage(m_new->GetValue()));
        if (added < 0)
            return;
        m_new->Clear();
        Refill(-1);
    }
    void OnEdit()
    {
        LogUserAction("Edit delivery e-mail address");
        const long focused = FocusedRow();
        if (focused < 0)
            return;
        m_list->SetFocus();
        m_list->EditLabel(focused);
    }
    void OnRemove()
    {
        const std::vector<long> rows = SelectedRows();
        if (rows.empty())
            return;
        const std::string question = std::string("Remove e-mail address") + (rows.size() > 1 ? "es" : "") + "?";
        if (SafeMessageBox(question, Msg::OkCancel | Msg::IconQuestion) != Msg::IdOk)
            return;
        std::vector<int> entries;
        for (long row : rows)
            entries.push_back(int(m_list->GetItemData(row)));
        m_work.Remove(entries);
        Refill(-1);
        if (m_work.GetEntries().empty())
            m_new->SetFocus();
        else
            m_list->SetFocus();
    }
    void OnSetAsDefault()
    {
        const long focused = FocusedRow();
        if (focused < 0)
            return;
        const int entry = int(m_list->GetItemData(focused));
        if (entry == m_work.GetDefault())
            return;
        m_work.SetDefault(entry);
        Refill(entry);
    }
    void OnOK()
    {
        m_work.ApplyTo(m_delivery);
        ClearAddressBookLinkFlag();
        EndModal(wxID_OK);
    }

    CDeliveryData& m_delivery;
    CDeliveryAddressList m_work;
    wxTextCtrl* m_new = nullptr;
    wxListCtrl* m_list = nullptr;
    wxButton* m_edit = nullptr;
    wxButton* m_remove = nullptr;
    wxButton* m_setDefault = nullptr;
};

// ---- Encryption Options ---------------------------------------------------------------------------

class CDeliveryPasswordDialog : public wxDialog
{
public:
    CDeliveryPasswordDialog(wxWindow* parent, CDeliveryData& delivery)
        : wxDialog(parent, wxID_ANY, "Encryption Options"), m_delivery(delivery)
    {
        m_work.CopyFrom(delivery.m_encryption);
        auto* outer = new wxBoxSizer(wxVERTICAL);
        m_kind[0] = new wxRadioButton(this, wxID_ANY, "Use Korvane for automatic encryption", wxDefaultPosition,
                                      wxDefaultSize, wxRB_GROUP);
        outer->Add(m_kind[0], 0, wxALL, 6);
        auto* passwords = new wxFlexGridSizer(2, 4, 4);
        passwords->Add(new wxStaticText(this, wxID_ANY, "Pa&ssword"), 0, wxALIGN_CENTER_VERTICAL);
        m_password = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(200, -1), wxTE_PASSWORD);
        passwords->Add(m_password);
        passwords->Add(new wxStaticText(this, wxID_ANY, "Confirm"), 0, wxALIGN_CENTER_VERTICAL);
        m_confirm = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(200, -1), wxTE_PASSWORD);
        passwords->Add(m_confirm);
        outer->Add(passwords, 0, wxLEFT | wxRIGHT, 24);
        m_passwordButton = new wxButton(this, wxID_ANY, "Change pass&word");
        outer->Add(m_passwordButton, 0, wxLEFT | wxTOP, 24);
        m_kind[1] = new wxRadioButton(this, wxID_ANY, "Use PGP for automatic encryption");
        outer->Add(m_kind[1], 0, wxALL, 6);
        auto* keys = new wxBoxSizer(wxHORIZONTAL);
        m_keys = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxSize(220, 60), wxLC_REPORT | wxLC_NO_HEADER);
        m_keys->InsertColumn(0, wxString(), wxLIST_FORMAT_LEFT, 200);
        keys->Add(m_keys, 1, wxRIGHT, 4);
        m_editKeys = new wxButton(this, wxID_ANY, "Edit Keys ...");
        keys->Add(m_editKeys, 0);
        outer->Add(keys, 0, wxEXPAND | wxLEFT | wxRIGHT, 24);
        auto* passphrase = new wxBoxSizer(wxHORIZONTAL);
        passphrase->Add(new wxStaticText(this, wxID_ANY, "Passphrase for decryption"), 0,
                        wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
        m_passphrase = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(160, -1), wxTE_PASSWORD);
        passphrase->Add(m_passphrase, 1);
        outer->Add(passphrase, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 24);
        m_sign = new wxCheckBox(this, wxID_ANY, "Si&gn email automatically");
        outer->Add(m_sign, 0, wxLEFT | wxTOP, 24);
        auto* signing = new wxBoxSizer(wxHORIZONTAL);
        m_signingKey = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxSize(220, 28), wxLC_REPORT | wxLC_NO_HEADER);
        m_signingKey->InsertColumn(0, wxString(), wxLIST_FORMAT_LEFT, 200);
        signing->Add(m_signingKey, 1, wxRIGHT, 4);
        m_editKey = new wxButton(this, wxID_ANY, "Edit Key ...");
        signing->Add(m_editKey, 0);
        outer->Add(signing, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 24);
        m_kind[2] = new wxRadioButton(this, wxID_ANY, "Don't encrypt email");
        outer->Add(m_kind[2], 0, wxALL, 6);
        m_kind[3] = new wxRadioButton(this, wxID_ANY, "Use S/MIME encryption");
        outer->Add(m_kind[3], 0, wxLEFT | wxRIGHT, 6);
        outer->Add(new wxStaticText(this, wxID_ANY,
                                    "To use S/MIME encryption, a public certificate for your recipient should be "
                                    "installed.\nYou can see the list of available certificates using\n Tools | "
                                    "Options | Internet | Internet Options | Content | Certificates menu."),
                   0, wxLEFT | wxRIGHT | wxTOP, 24);
        outer->Add(NewOkCancelRow(this, COkCancelRow{.okDefault = false}), 0, wxALIGN_RIGHT | wxALL, 8);
        SetSizerAndFit(outer);

        m_password->ChangeValue(CodePageToWx(m_work.m_password));
        m_confirm->ChangeValue(CodePageToWx(m_work.m_password));
        FillKeys();
        LoadControls();
        if (!IsPgpAvailable())
            m_kind[1]->Disable();
        OnKindChanged();

        for (wxRadioButton* kind : m_kind)
            kind->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
                StoreControls();
                OnKindChanged();
            });
        m_passwordButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnChangePassword(); });
        m_editKeys->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnEditKeys(); });
        m_editKey->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnEditKey(); });
        m_keys->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { OnEditKeys(); });
        m_signingKey->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { OnEditKey(); });
        m_sign->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
            StoreControls();
            OnKindChanged();
        });
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
        CentreOnParent();
    }
    ~CDeliveryPasswordDialog() override
    {
        WipeControl(m_password);
        WipeControl(m_confirm);
    }

private:
    static void WipeControl(wxTextCtrl* edit)
    {
        if (edit)
            edit->ChangeValue(wxString());
    }
    void LoadControls()
    {
        const int kind = m_work.m_kind >= 0 && m_work.m_kind < 4 ? m_work.m_kind : 2;
        m_kind[kind]->SetValue(true);
        m_passphrase->ChangeValue(CodePageToWx(m_work.m_decryptPassphrase));
        m_sign->SetValue(m_work.m_sign != 0);
    }
    void StoreControls()
    {
        for (int i = 0; i < 4; ++i)
            if (m_kind[i]->GetValue())
                m_work.m_kind = i;
        m_work.m_decryptPassphrase = WxToCodePage(m_passphrase->GetValue());
        m_work.m_sign = m_sign->GetValue() ? 1 : 0;
    }
    void FillKeys()
    {
        m_keys->DeleteAllItems();
        for (size_t i = 0; i < m_work.m_recipientKeys.size(); ++i)
            m_keys->InsertItem(long(i), CodePageToWx(m_work.m_recipientKeys[i]));
        m_signingKey->DeleteAllItems();
        if (!m_work.m_signingKey.empty())
            m_signingKey->InsertItem(0, CodePageToWx(m_work.m_signingKey));
    }
    void ShowPasswordState()
    {
        m_password->Enable(m_editing);
        m_confirm->Enable(m_editing);
        m_passwordButton->SetLabel(m_editing ? "Save pass&word" : "Change pass&word");
    }
    void OnKindChanged()
    {
        const int kind = m_work.m_kind;
        wxWindow* pgp[] = {m_keys, m_passphrase, m_sign, m_editKeys, m_editKey, m_signingKey};
        if (kind == CAutoEncryptionSettings::KindPassword) {
            if (m_work.m_password.empty())
                m_editing = true;
            m_passwordButton->Enable();
            for (wxWindow* control : pgp)
                control->Disable();
            ShowPasswordState();
            if (m_work.m_password.empty())
                m_password->SetFocus();
            return;
        }
        m_password->Disable();
        m_confirm->Disable();
        m_passwordButton->Disable();
        const bool usesPgp = kind == CAutoEncryptionSettings::KindPgp;
        for (wxWindow* control : {static_cast<wxWindow*>(m_keys), static_cast<wxWindow*>(m_passphrase),
                                  static_cast<wxWindow*>(m_sign), static_cast<wxWindow*>(m_editKeys)})
            control->Enable(usesPgp);
        m_signingKey->Enable(usesPgp && m_work.m_sign != 0);
        m_editKey->Enable(usesPgp && m_work.m_sign != 0);
    }
    void OnChangePassword()
    {
        if (!m_editing) {
            m_editing = true;
        } else {
            std::string stored;
            const PasswordCheck check = CheckEncryptionPassword(WxToCodePage(m_password->GetValue()),
                                                                WxToCodePage(m_confirm->GetValue()), stored);
            if (check != PasswordCheck::Accepted) {
                SafeMessageBox(PasswordCheckMessage(check), Msg::IconStop);
            } else {
                m_work.m_password = stored;
                m_editing = false;
            }
        }
        ShowPasswordState();
    }
    void OnEditKeys()
    {
        StoreControls();
        std::string keys;
        for (const std::string& key : m_work.m_recipientKeys)
            keys += key + "\n";
        wxTextEntryDialog dialog(this, "One key a line:", "Recipient Keys", CodePageToWx(keys),
                                 wxOK | wxCANCEL | wxTE_MULTILINE);
        if (dialog.ShowModal() != wxID_OK)
            return;
        m_work.m_recipientKeys.clear();
        const std::string text = WxToCodePage(dialog.GetValue());
        size_t start = 0;
        while (start <= text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            std::string key = text.substr(start, end - start);
            while (!key.empty() && (key.back() == '\r' || key.back() == ' '))
                key.pop_back();
            if (!key.empty())
                m_work.m_recipientKeys.push_back(key);
            start = end + 1;
        }
        FillKeys();
        SetFocus();
    }
    void OnEditKey()
    {
        StoreControls();
        wxTextEntryDialog dialog(this, "Signing key:", "Signing Key", CodePageToWx(m_work.m_signingKey));
        if (dialog.ShowModal() != wxID_OK)
            return;
        m_work.m_signingKey = WxToCodePage(dialog.GetValue());
        FillKeys();
        SetFocus();
    }
    void OnOK()
    {
        StoreControls();
        if (m_editing) {
            OnChangePassword();
            if (m_editing)
                return;
        }
        if (!MayKeepEncryption(m_work)) {
            SafeMessageBox(kOwnCipherNeedsPassword, Msg::Ok);
            return;
        }
        m_delivery.m_encryption.CopyFrom(m_work);
        m_delivery.SetChanged(true, true);
        EndModal(wxID_OK);
    }

    CDeliveryData& m_delivery;
    CAutoEncryptionSettings m_work;
    bool m_editing = false;
    wxRadioButton* m_kind[4] = {};
    wxTextCtrl* m_password = nullptr;
    wxTextCtrl* m_confirm = nullptr;
    wxButton* m_passwordButton = nullptr;
    wxListCtrl* m_keys = nullptr;
    wxButton* m_editKeys = nullptr;
    wxTextCtrl* m_passphrase = nullptr;
    wxCheckBox* m_sign = nullptr;
    wxListCtrl* m_signingKey = nullptr;
    wxButton* m_editKey = nullptr;
};

// ---- Greetings ------------------------------------------------------------------------------------

class CDeliveryGreetings : public wxDialog
{
public:
    CDeliveryGreetings(wxWindow* parent, CDeliveryData& delivery)
        : wxDialog(parent, wxID_ANY, "Greetings"), m_delivery(delivery)
    {
        auto* outer = new wxBoxSizer(wxVERTICAL);
        outer->Add(new wxStaticText(this, wxID_ANY, "Text to insert &before:"), 0, wxLEFT | wxRIGHT | wxTOP, 8);
        m_before = new wxTextCtrl(this, wxID_ANY, CodePageToWx(delivery.m_greetingBefore), wxDefaultPosition,
                                  wxSize(320, 70), wxTE_MULTILINE);
        outer->Add(m_before, 1, wxEXPAND | wxALL, 8);
        outer->Add(new wxStaticText(this, wxID_ANY, "Text to insert &after:"), 0, wxLEFT | wxRIGHT, 8);
        m_after = new wxTextCtrl(this, wxID_ANY, CodePageToWx(delivery.m_greetingAfter), wxDefaultPosition,
                                 wxSize(320, 70), wxTE_MULTILINE);
        outer->Add(m_after, 1, wxEXPAND | wxALL, 8);
        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxRIGHT, 4);
        buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxRIGHT, 4);
        auto* help = new wxButton(this, wxID_HELP, "Help");
        buttons->Add(help, 0);
        outer->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 8);
        SetSizerAndFit(outer);
        help->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { ShowDeliveryHelp(); });
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            m_delivery.m_greetingBefore = WxToCodePage(m_before->GetValue());
            m_delivery.m_greetingAfter = WxToCodePage(m_after->GetValue());
            EndModal(wxID_OK);
        }, wxID_OK);
        // A find hit noted in the greetings: the caret goes to it.
        const int hit = delivery.m_findHitPosition;
        if (hit >= 0) {
            delivery.m_findHitPosition = -1;
            const int firstLength = int(delivery.m_greetingBefore.size());
            wxTextCtrl* edit = hit < firstLength ? m_before : m_after;
            const long at = hit < firstLength ? hit : hit - firstLength;
            edit->SetFocus();
            edit->SetInsertionPoint(at);
            edit->ShowPosition(at);
        }
        CentreOnParent();
    }

private:
    CDeliveryData& m_delivery;
    wxTextCtrl* m_before = nullptr;
    wxTextCtrl* m_after = nullptr;
};

} // namespace

bool RunDeliveryAddressesDialog(wxWindow* parent, CDeliveryData& delivery)
{
    CDeliveryAddressesDialog dialog(parent, delivery);
    return dialog.ShowModal() == wxID_OK;
}

bool RunDeliveryPasswordDialog(wxWindow* parent, CDeliveryData& delivery)
{
    CDeliveryPasswordDialog dialog(parent, delivery);
    return dialog.ShowModal() == wxID_OK;
}

bool RunDeliveryGreetings(wxWindow* parent, CDeliveryData& delivery)
{
    CDeliveryGreetings dialog(parent, delivery);
    return dialog.ShowModal() == wxID_OK;
}
