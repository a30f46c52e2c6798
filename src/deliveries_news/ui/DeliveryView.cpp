/*
 * Builds the header panel of a delivery and carries values both ways between its controls and the
 * CDeliveryData behind it. The constructor makes the controls, fills the account list and loads
 * the delivery. After that, control events reach the On... handlers, and edits go into the
 * delivery as they are made, with no separate save step here. Load raises m_loading while it fills
 * the controls, so that a change event raised meanwhile does not store half-filled values. The
 * view class at the end creates the panel and reloads it on refresh, and the registration function
 * ties that view to ET_DELIVERY.
 */
#include "deliveries_news/ui/DeliveryView.h"

#include <cstdlib>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "deliveries_news/AddressBookAnswers.h"
#include "deliveries_news/Delivery.h"
#include "deliveries_news/DeliveryEditing.h"
#include "deliveries_news/ui/DeliveryActivityPlotDlg.h"
#include "deliveries_news/ui/DeliveryDialogs.h"
#include "elements/ElementsHost.h"
#include "elements/ElemTypes.h"
#include "foundation/AppUtil.h"
#include "foundation/HelpTopic.h"
#include "mail_protocols/MailAccount.h"
#include "platform/CodePage.h"
#include "platform/ui/WxText.h"

namespace {

// User-interface thread only.
// The priority the delivery headers showed last: a slider message without a new value does nothing.
int g_lastPriorityShown = 0;

// The blank first entry lets the user pick no title. The combo box made from this list is not
// read-only, so a title outside the list can be typed as well.
const char* const kTitleItems[] = {"", "Dr.", "Miss", "Mr.", "Mrs.", "Ms.", "Prof."};

// Changes the given bit alone and keeps the other flags: flags 5 with bit 4 switched off becomes
// 1, and switched on again becomes 5.
void SetBit(uint32_t& flags, uint32_t bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); }

} // namespace

// The order of the calls matters: Build creates the controls that the later steps dereference, and
// Load must have set the slider before the priority is shown. The delivery may be null; Load then
// returns at once and the controls stay as they were built.
CDeliveryViewDialog::CDeliveryViewDialog(CHeaderTopicView* view, CDeliveryData* delivery)
    : CItemHeaderPanel(view), m_delivery(delivery)
{
    SetHelpTopic(218);
    // Worked out before Load, which copies m_showAsGrid into the check box without looking for the
    // grid header itself.
    m_showAsGrid = delivery && delivery->FindGridHeader() != nullptr;
    Build();
    FillAccountList();
    Load();
    m_gridSettings->Enable(m_showAsGrid);
    // Action 1 is "Wait", the one choice that uses the number of hours.
    m_waitHours->Enable(m_delivery && m_delivery->m_newMessageAction == 1);
    // Load has just set the slider from the delivery, so while the stored priority lies in the
    // slider's range this call finds no difference to write back.
    OnPriorityScroll(false);
    FinishLayout();
}

// Returns the control so that wiring fits inside a sizer's Add call. The result is a plain
// wxWindow, which is why callers put the typed pointer in its member first.
wxWindow* CDeliveryViewDialog::Wire(wxWindow* control, int id)
{
    WireControl(control, id);
    return control;
}

// The two name fields have proportion 1 and share any spare width, while the title keeps its fixed
// size.
void CDeliveryViewDialog::AddNameRow(wxSizer* column)
{
    auto* names = new wxBoxSizer(wxHORIZONTAL);
    names->Add(new wxStaticText(this, wxID_ANY, "&Title"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    wxArrayString titles;
    for (const char* title : kTitleItems)
        titles.Add(title);
    m_title = new wxComboBox(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(70, -1), titles, wxCB_DROPDOWN);
    names->Add(Wire(m_title, 1548), 0, wxRIGHT, 6);
    names->Add(new wxStaticText(this, wxID_ANY, "&First Name"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    m_firstName = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(100, -1));
    names->Add(Wire(m_firstName, 1223), 1, wxRIGHT, 6);
    names->Add(new wxStaticText(this, wxID_ANY, "&Last Name"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    m_lastName = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(100, -1));
    names->Add(Wire(m_lastName, 1002), 1);
    column->Add(names, 0, wxEXPAND | wxALL, 6);
}

void CDeliveryViewDialog::AddAddressAndEncryption(wxSizer* column)
{
    // The controls of this group are children of the static box, not of the panel, as wxWidgets
    // expects for windows placed in a static box sizer.
    auto* addressBox = new wxStaticBoxSizer(new wxStaticBox(this, wxID_ANY, BoldLabel(this, "E-Mail Address")), wxHORIZONTAL);
    addressBox->Add(new wxStaticText(addressBox->GetStaticBox(), wxID_ANY, "&Default"), 0,
                    wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    m_defaultAddress = new wxTextCtrl(addressBox->GetStaticBox(), wxID_ANY);
    addressBox->Add(Wire(m_defaultAddress, 1242), 1, wxRIGHT, 6);
    auto* additional = new wxButton(addressBox->GetStaticBox(), wxID_ANY, "&Additional...");
    addressBox->Add(Wire(additional, 1243), 0);
    column->Add(addressBox, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);

    auto* encryption = new wxBoxSizer(wxHORIZONTAL);
    encryption->Add(BoldLabel(this, "Encryption Options"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    auto* change = new wxButton(this, wxID_ANY, "Change ...");
    encryption->Add(Wire(change, 1022), 0);
    column->Add(encryption, 0, wxALL, 6);

    // Both buttons are local to this method, so their handlers are bound here and not in
    // BindFieldEvents, which reaches controls through members.
    additional->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdditionalAddresses(); });
    change->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnEncryptionOptions(); });
}

void CDeliveryViewDialog::AddNewMessagesBox(wxSizer* column)
{
    auto* newBox =
        new wxStaticBoxSizer(new wxStaticBox(this, wxID_ANY, BoldLabel(this, "For new messages")), wxVERTICAL);
    wxWindow* box = newBox->GetStaticBox();
    // The order of the texts carries meaning: the index of the chosen button is what Store writes
    // to m_newMessageAction, so 0 shows the icon, 1 waits, 2 does nothing and 3 deletes. The ids
    // follow the same order, which is why 1191 stands before 1190.
    static const CNewMessageRow kNewMessageRow = {{"Show Todo icon", "Wait", "Do nothing", "Delete the message"},
                                                  {1189, 1191, 1190, 1555},
                                                  1552,
                                                  "hours before showing Todo icon",
                                                  1235};
    // Sets m_action, m_waitHours, m_priorityLabel and m_priority, which BindFieldEvents and Load
    // later use without a null check.
    newBox->Add(MakeNewMessageRow(box, kNewMessageRow, m_action, m_waitHours, m_priorityLabel, m_priority), 0,
                wxEXPAND | wxALL, 4);
    auto* confirmRow = new wxBoxSizer(wxHORIZONTAL);
    confirmRow->Add(new wxStaticText(box, wxID_ANY, "Confirm inbound confirmation requests"), 1,
                    wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    // The row number is the stored value of m_confirmRequests: 0 is "Always", 1 "Ask me" and 2
    // "Never". Reordering the texts would change what saved deliveries mean.
    const wxString confirmItems[] = {"Always", "Ask me", "Never"};
    m_confirm = new wxChoice(box, wxID_ANY, wxDefaultPosition, wxSize(120, -1), 3, confirmItems);
    confirmRow->Add(Wire(m_confirm, 1582), 0);
    newBox->Add(confirmRow, 0, wxEXPAND | wxALL, 4);
    auto* accountRow = new wxBoxSizer(wxHORIZONTAL);
    accountRow->Add(new wxStaticText(box, wxID_ANY, "E-mail account from which messages will be sent"), 1,
                    wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    // Stays empty until FillAccountList runs, after Build.
    m_account = new wxChoice(box, wxID_ANY, wxDefaultPosition, wxSize(120, -1));
    accountRow->Add(Wire(m_account, 1584), 0);
    newBox->Add(accountRow, 0, wxEXPAND | wxALL, 4);
    column->Add(newBox, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
}

void CDeliveryViewDialog::AddOptionChecks(wxSizer* column)
{
    // Takes the member by reference so that it can set it. The event handler inside captures just
    // the panel pointer, because the references to box and column end with this method while the
    // handler lives on with the check box.
    auto check = [&](wxCheckBox*& box, const char* text, int id) {
        box = new wxCheckBox(this, wxID_ANY, text);
        column->Add(Wire(box, id), 0, wxLEFT | wxRIGHT | wxTOP, 6);
        box->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnSettingChanged(); });
    };
    check(m_addressBook, "&Include in Address Book", 1228);
    check(m_confirmDelivery, "&Confirm delivery of outbound messages", 1236);
    check(m_removeLines, "&Remove opening and closing lines in reply", 1344);
    // Made without the helper because its click goes to OnNewMessageOptionChanged, bound in
    // BindFieldEvents; the helper would also bind it to OnSettingChanged.
    m_join = new wxCheckBox(this, wxID_ANY, "&Join e-mails with the same information in To, Cc, Bcc");
    column->Add(Wire(m_join, 1551), 0, wxLEFT | wxRIGHT | wxTOP, 6);
    check(m_htmlAsAttachments, "Process HTML messages as attachments", 1583);
    // Hands back the check box and its settings button through the two members. Their events are
    // bound in BindFieldEvents, since a click there opens a dialog and does not simply store a
    // value.
    column->Add(MakeGridRow(m_grid, m_gridSettings), 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 6);
    check(m_acknowledge, "Send automatic acknowledgments on incoming emails", 1602);
    column->Add(new wxStaticLine(this), 0, wxEXPAND | wxALL, 6);
}

void CDeliveryViewDialog::AddSoundNotesAndButtons(wxSizer* column)
{
    // MakeSoundRow hands the button back through this variable, so the row has to be made before
    // the handler is bound below.
    wxButton* browse = nullptr;
    column->Add(MakeSoundRow("Play sound for new e-mails", 1129, m_sound, browse), 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
    column->Add(new wxStaticLine(this), 0, wxEXPAND | wxALL, 6);

    column->Add(BoldLabel(this, "N&otes"), 0, wxLEFT | wxRIGHT, 6);
    m_notes = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(-1, 60),
                             wxTE_MULTILINE | wxVSCROLL);
    column->Add(Wire(m_notes, 1233), 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* greetings = new wxButton(this, wxID_ANY, "Greetings...");
    auto* activity = new wxButton(this, wxID_ANY, "Map of Activity...");
    buttons->Add(Wire(greetings, 1549), 0, wxRIGHT, 6);
    buttons->Add(Wire(activity, 1550), 0);
    column->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 6);

    greetings->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnGreetings(); });
    activity->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnMapOfActivity(); });
    browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowseSound(); });
}

// The handlers of the fields and choices made by the Add... steps.
void CDeliveryViewDialog::BindFieldEvents()
{
    // Runs at every change of text, so the delivery follows the typing. Load fills these fields
    // with ChangeValue, which sends no text event.
    auto onSetting = [this](wxCommandEvent&) { OnSettingChanged(); };
    for (wxTextCtrl* edit : {m_firstName, m_lastName, m_notes, m_waitHours, m_sound})
        edit->Bind(wxEVT_TEXT, onSetting);
    m_title->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnSettingChanged(); });
    // A choice from the list takes the title from the chosen row and not from the edit part, and
    // it leaves the other fields alone. Without a selected row (-1) the title becomes empty.
    m_title->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
        if (m_loading || !m_delivery)
            return;
        const int row = m_title->GetSelection();
        m_delivery->m_title = row >= 0 ? WxToCodePage(m_title->GetString(unsigned(row))) : std::string();
        NoteHeaderEdit(*m_delivery);
    });
    for (int i = 0; i < 4; ++i)
        m_action[i]->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnNewMessageOptionChanged(); });
    m_join->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnNewMessageOptionChanged(); });
    m_confirm->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnNewMessageOptionChanged(); });
    m_account->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnNewMessageOptionChanged(); });
    // Skipping the focus event lets the native control finish its own focus handling; wxWidgets
    // requires this of focus handlers.
    m_firstName->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        OnFirstNameKillFocus();
        e.Skip();
    });
    m_lastName->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        OnLastNameKillFocus();
        e.Skip();
    });
    // Kept out of the loop above because a new address may also lead to guessed names, which plain
    // settings do not.
    m_defaultAddress->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnDefaultAddressChange(); });
    m_defaultAddress->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        OnDefaultAddressKillFocus();
        e.Skip();
    });
    m_priority->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) { OnPriorityScroll(true); });
    m_grid->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnShowAsGrid(); });
    m_gridSettings->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSelectorGridSettings(); });
}

// The calls set the order from top to bottom on screen. BindFieldEvents must come last, as it
// dereferences controls made by the steps before it.
void CDeliveryViewDialog::Build()
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    AddNameRow(column);
    AddAddressAndEncryption(column);
    AddNewMessagesBox(column);
    AddOptionChecks(column);
    AddSoundNotesAndButtons(column);
    SetSizer(column);
    BindFieldEvents();
}

// Keeps m_accountAddresses parallel to the rows of the choice, so that a row number serves as
// index into it. With two accounts there are three rows and three entries, and row 2 is the second
// account.
void CDeliveryViewDialog::FillAccountList()
{
    m_account->Clear();
    m_accountAddresses.clear();
    m_account->Append("Default");
    // The empty entry for "Default" keeps row and index in step and is also the value stored when
    // no particular account is chosen.
    m_accountAddresses.emplace_back();
    int selected = 0;
    for (const MailAccountPtr& account : g_pMailAccounts.GetAll()) {
        // A null account gets neither a row nor an address, so the two lists stay aligned.
        if (!account)
            continue;
        m_account->Append(CodePageToWx(account->m_strUserAddress + "(" + account->m_strName + ")"));
        m_accountAddresses.push_back(account->m_strUserAddress);
        // The first match wins, ignoring case, because the search stops once selected is no longer
        // 0. The address has just been added, so its row is the size minus one: three entries give
        // row 2. Without a match "Default" stays selected.
        if (m_delivery && selected == 0 && !m_delivery->m_accountName.empty() &&
            CompareNoCase(account->m_strUserAddress, m_delivery->m_accountName) == 0)
            selected = int(m_accountAddresses.size()) - 1;
    }
    m_account->SetSelection(selected);
}

// Leaves the account choice, the priority label and the enabled states alone. It shows
// m_showAsGrid as it stands, so a caller that may have changed the grid must update that member
// first.
void CDeliveryViewDialog::Load()
{
    if (!m_delivery)
        return;
    // While this is set OnSettingChanged returns early. Otherwise an event raised halfway would
    // make Store write controls not yet filled over the delivery's data.
    m_loading = true;
    CDeliveryData& d = *m_delivery;
    m_title->ChangeValue(CodePageToWx(d.m_title));
    m_firstName->ChangeValue(CodePageToWx(d.m_firstName));
    m_lastName->ChangeValue(CodePageToWx(d.m_lastName));
    m_addressBook->SetValue((d.m_flags & CDeliveryData::FlagAddressBook) != 0);
    m_confirmDelivery->SetValue((d.m_flags & CDeliveryData::FlagConfirmDelivery) != 0);
    m_notes->ChangeValue(CodePageToWx(d.m_notes));
    m_priority->SetValue(d.m_priority);
    m_removeLines->SetValue((d.m_flags & CDeliveryData::FlagRemoveOpeningLines) != 0);
    const int action = d.m_newMessageAction >= 0 && d.m_newMessageAction < 4 ? d.m_newMessageAction : 0;
    m_action[action]->SetValue(true);
    m_waitHours->ChangeValue(wxString::Format("%d", d.m_waitHours));
    m_join->SetValue((d.m_flags & CDeliveryData::FlagJoinEMails) != 0);
    m_htmlAsAttachments->SetValue((d.m_flags & CDeliveryData::FlagHtmlAsAttachments) != 0);
    m_acknowledge->SetValue(d.m_nAutoConfirm != 0);
    m_sound->ChangeValue(CodePageToWx(d.m_strSoundFile));
    m_defaultAddress->ChangeValue(CodePageToWx(d.GetDefaultAddress()));
    m_grid->SetValue(m_showAsGrid);
    // A value outside the three rows shows as "Ask me"; 5, for example, selects row 1.
    m_confirm->SetSelection(d.m_confirmRequests >= 0 && d.m_confirmRequests < 3 ? d.m_confirmRequests : 1);
    m_loading = false;
}

// Copies the controls into the delivery except for two: the account is stored by OnSettingChanged,
// and the priority goes through OnPriorityScroll. It does not report the edit; that is left to the
// caller's NoteHeaderEdit.
void CDeliveryViewDialog::Store()
{
    if (!m_delivery)
        return;
    CDeliveryData& d = *m_delivery;
    d.m_title = WxToCodePage(m_title->GetValue());
    d.m_firstName = WxToCodePage(m_firstName->GetValue());
    d.m_lastName = WxToCodePage(m_lastName->GetValue());
    SetBit(d.m_flags, CDeliveryData::FlagAddressBook, m_addressBook->GetValue());
    SetBit(d.m_flags, CDeliveryData::FlagConfirmDelivery, m_confirmDelivery->GetValue());
    d.m_notes = WxToCodePage(m_notes->GetValue());
    SetBit(d.m_flags, CDeliveryData::FlagRemoveOpeningLines, m_removeLines->GetValue());
    // If no button is on, the stored action stays as it was.
    for (int i = 0; i < 4; ++i)
        if (m_action[i]->GetValue())
            d.m_newMessageAction = i;
    long hours = 0;
    // The field is stored while it is being typed in, so unfinished text must do no harm: an empty
    // field, "-3" or a number above INT32_MAX keeps the former hours, and "12" stores 12. The
    // upper limit matters where long is wider than 32 bits.
    if (m_waitHours->GetValue().ToLong(&hours) && hours >= 0 && hours <= INT32_MAX)
        d.m_waitHours = int32_t(hours);
    SetBit(d.m_flags, CDeliveryData::FlagJoinEMails, m_join->GetValue());
    SetBit(d.m_flags, CDeliveryData::FlagHtmlAsAttachments, m_htmlAsAttachments->GetValue());
    d.m_nAutoConfirm = m_acknowledge->GetValue() ? 1 : 0;
    d.m_strSoundFile = WxToCodePage(m_sound->GetValue());
    TakeDefaultAddressText(d, WxToCodePage(m_defaultAddress->GetValue()));
    // GetSelection gives -1 when nothing is selected, and the stored value is then kept.
    if (m_confirm->GetSelection() >= 0)
        d.m_confirmRequests = m_confirm->GetSelection();
}

// Stores the whole panel and not just the control that changed, so one handler can serve many
// controls.
void CDeliveryViewDialog::OnSettingChanged()
{
    if (m_loading)
        return;
    if (!m_delivery) {
        TraceOut("delivery header without a delivery\n");
        return;
    }
    Store();
    const int row = m_account->GetSelection();
    // Row 0 is "Default" and -1 means no selection; both store an empty name. Testing row > 0
    // first also keeps a negative number from being turned into a huge index.
    m_delivery->m_accountName =
        row > 0 && size_t(row) < m_accountAddresses.size() ? m_accountAddresses[size_t(row)] : std::string();
    NoteHeaderEdit(*m_delivery);
    ClearAddressBookLinkFlag();
}

// Also serves the join box and the two choices. For those the hours field simply keeps its state,
// as the "Wait" button has not changed.
void CDeliveryViewDialog::OnNewMessageOptionChanged()
{
    OnSettingChanged();
    m_waitHours->Enable(m_action[1]->GetValue());
}

// The typed name is already in the delivery, stored at each change of text. Deriving the caption
// waits until the field is left, so it is not rebuilt from a half-typed name.
void CDeliveryViewDialog::OnFirstNameKillFocus()
{
    if (m_delivery && CaptionFromFirstName(*m_delivery))
        NoteHeaderEdit(*m_delivery);
}

void CDeliveryViewDialog::OnLastNameKillFocus()
{
    if (m_delivery && CaptionFromLastName(*m_delivery))
        NoteHeaderEdit(*m_delivery);
}

void CDeliveryViewDialog::OnDefaultAddressChange()
{
    // OnSettingChanged has the same test, but returning from there would not stop the guess below.
    if (m_loading)
        return;
    // The typed address must be in the delivery first, because GuessNamesFromAddress works on the
    // delivery and not on the control.
    OnSettingChanged();
    if (m_delivery && m_delivery->GuessNamesFromAddress()) {
        m_firstName->SetValue(CodePageToWx(m_delivery->m_firstName));
        m_lastName->SetValue(CodePageToWx(m_delivery->m_lastName));
    }
}

// LeaveDefaultAddress returns the text the field should show once the user has left it. The field
// is rewritten if that differs from what was typed.
void CDeliveryViewDialog::OnDefaultAddressKillFocus()
{
    if (!m_delivery)
        return;
    const std::string text = WxToCodePage(m_defaultAddress->GetValue());
    // Read before the call below, so that a default address which disappears during it can be
    // noticed and reported as an edit.
    const bool hadDefault = m_delivery->GetStoredDefaultAddress() != nullptr;
    const std::string shown = LeaveDefaultAddress(*m_delivery, text);
    if (hadDefault && !m_delivery->GetStoredDefaultAddress())
        NoteHeaderEdit(*m_delivery);
    if (WxToCodePage(m_defaultAddress->GetValue()) != shown) {
        m_loading = true;
        m_defaultAddress->ChangeValue(CodePageToWx(shown));
        m_loading = false;
        NoteHeaderEdit(*m_delivery);
    }
}

// Stops early when ShowPriority returns false. Otherwise the delivery is changed if the slider's
// position differs from the stored priority: with 2 stored, position 3 makes an edit and position
// 2 does not.
void CDeliveryViewDialog::OnPriorityScroll(bool fromSlider)
{
    if (!ShowPriority(m_priority, m_priorityLabel, g_lastPriorityShown, fromSlider))
        return;
    const int position = m_priority->GetValue();
    if (m_delivery && position != m_delivery->m_priority) {
        // Store does not touch the priority, so ChangeDeliveryPriority still finds the old one in
        // the delivery next to the new position.
        Store();
        ChangeDeliveryPriority(*m_delivery, position);
        NoteHeaderEdit(*m_delivery);
    }
}

void CDeliveryViewDialog::OnAdditionalAddresses()
{
    if (!m_delivery)
        return;
    if (RunDeliveryAddressesDialog(this, *m_delivery)) {
        // The dialog may have changed the default address. Without reloading, the next Store would
        // put the old text of the field back.
        Load();
        NoteHeaderEdit(*m_delivery);
    }
}

void CDeliveryViewDialog::OnEncryptionOptions()
{
    // The header shows none of these options, so nothing is reloaded; the delivery's line in the
    // selector is refreshed instead.
    if (m_delivery && RunDeliveryPasswordDialog(this, *m_delivery))
        ElementsHost().selector.Get().RefreshSelectorLine(m_delivery);
}

void CDeliveryViewDialog::OnGreetings()
{
    if (m_delivery && RunDeliveryGreetings(this, *m_delivery))
        NoteHeaderEdit(*m_delivery);
}

void CDeliveryViewDialog::OnMapOfActivity()
{
    if (m_delivery)
        RunDeliveryActivityPlot(this, *m_delivery);
}

void CDeliveryViewDialog::OnBrowseSound()
{
    if (!m_delivery)
        return;
    // Puts a typed but not yet chosen path, with the other fields, into the delivery before
    // ChooseFile works on it. The result comes back in m_strSoundFile.
    Store();
    if (!m_delivery->ChooseFile())
        return;
    m_loading = true;
    m_sound->ChangeValue(CodePageToWx(m_delivery->m_strSoundFile));
    m_loading = false;
    NoteHeaderEdit(*m_delivery);
}

void CDeliveryViewDialog::OnShowAsGrid()
{
    OnSettingChanged();
    // The grid is switched on and off through its settings dialog, which holds the switch.
    if (m_delivery)
        ElementsHost().emailGrid.Get().EditEMailGrid(m_delivery);
    // The click itself decides nothing: the box is set again by whether a grid header exists after
    // the dialog, so leaving the grid unchanged there undoes the tick.
    m_showAsGrid = m_delivery && m_delivery->FindGridHeader() != nullptr;
    m_grid->SetValue(m_showAsGrid);
    m_gridSettings->Enable(m_showAsGrid);
}

void CDeliveryViewDialog::OnSelectorGridSettings()
{
    if (!m_delivery)
        return;
    ElementsHost().emailGrid.Get().EditEMailGrid(m_delivery);
    // Must precede Load, which shows this member in the check box.
    m_showAsGrid = m_delivery->FindGridHeader() != nullptr;
    Load();
    m_gridSettings->Enable(m_showAsGrid);
}

// Gives null when the view has no element; the panel's constructor accepts that.
CDeliveryData* CDeliveryView::GetDelivery() const { return m_element ? m_element->AsDelivery() : nullptr; }

// Keeps the pointer so that RefreshHeader can reach the panel with its own type.
CItemHeaderPanel* CDeliveryView::MakeHeader()
{
    m_dialog = new CDeliveryViewDialog(this, GetDelivery());
    return m_dialog;
}

void CDeliveryView::RefreshHeader()
{
    // A refresh may come before the header has been made.
    if (!m_dialog)
        return;
    m_dialog->Load();
}

void RegisterDeliveryViews()
{
    RegisterElementViewMaker(ET_DELIVERY, []() -> CElementView* { return new CDeliveryView; });
}
