/*
 * Builds the header panel of an e-mail filter and writes its controls to the CEMailFilterData as
 * the user edits them. Load and Store carry the condition, the message options and the sound, and
 * m_loading keeps events raised during a load from storing. Reply and forward take another path:
 * their handlers change the bits in m_nActions, and ShowActions then sets the boxes and enabled
 * states from those bits. Priority also has its own handler, outside Store. The view class at the
 * end creates and reloads the panel and is registered for ET_EMAIL_FILTER.
 */
#include "deliveries_news/ui/EMailFilterView.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "deliveries_news/DeliveryEditing.h"
#include "deliveries_news/EMailFilter.h"
#include "deliveries_news/FilterCondition.h"
#include "elements/ElementsHost.h"
#include "elements/ElemTypes.h"
#include "email/AddressBook.h"
#include "foundation/HelpTopic.h"
#include "platform/ui/WxText.h"

namespace {

// User-interface thread only.
// The priority the filter headers showed last.
int g_lastFilterPriorityShown = 0;

} // namespace

// ShowActions comes after Load because it reads the "Wait" button that Load sets. With a null
// filter both return at once, and the controls stay as built.
CEMailFilterViewDialog::CEMailFilterViewDialog(CHeaderTopicView* view, CEMailFilterData* filter)
    : CItemHeaderPanel(view), m_filter(filter)
{
    SetHelpTopic(220);
    // Read once for the life of the panel; ShowActions uses it to enable or block forwarding. The
    // handlers that open the address book fetch it again and test it themselves.
    m_hasAddressBook = GetAddressBook() != nullptr;
    Build();
    Load();
    OnPriorityScroll(false);
    ShowActions();
    FinishLayout();
}

void CEMailFilterViewDialog::AddConditionRow(wxSizer* column)
{
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    auto* fieldColumn = new wxBoxSizer(wxVERTICAL);
    fieldColumn->Add(BoldLabel(this, "Field"), 0, wxBOTTOM, 4);
    // The position in this list is the bit number in m_nFields: "To" is 1, "From" 2, "Subject" 4,
    // "Cc" 8, "Reply-To" 16 and "Message" 32. Load and Store rely on it, so a new field belongs at
    // the end, with their loops and the array extended.
    const char* fieldTexts[] = {"&To", "&From", "&Subject", "&Cc", "&Reply-To", "&Message"};
    const int fieldIds[] = {1223, 1001, 1002, 1003, 1004, 1229};
    for (int i = 0; i < 6; ++i) {
        m_fields[i] = new wxCheckBox(this, wxID_ANY, fieldTexts[i]);
        WireControl(m_fields[i], fieldIds[i]);
        fieldColumn->Add(m_fields[i], 0, wxBOTTOM, 2);
        m_fields[i]->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnSettingChanged(); });
    }
    top->Add(fieldColumn, 0, wxRIGHT, 12);
    auto* optionColumn = new wxBoxSizer(wxVERTICAL);
    optionColumn->Add(BoldLabel(this, "Filter Options"), 0, wxBOTTOM, 4);
    // wxRB_GROUP starts a new group and the next button joins it, so the two exclude each other.
    // Index 1, "Doesn't contain", is stored as match mode 1.
    m_match[0] = new wxRadioButton(this, wxID_ANY, "Contains", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_match[1] = new wxRadioButton(this, wxID_ANY, "Doesn't contain");
    WireControl(m_match[0], 1344);
    WireControl(m_match[1], 1345);
    auto* matchRow = new wxBoxSizer(wxHORIZONTAL);
    matchRow->Add(m_match[0], 0, wxRIGHT, 8);
    matchRow->Add(m_match[1], 0);
    optionColumn->Add(matchRow, 0, wxBOTTOM, 4);
    m_condition = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(260, -1));
    WireControl(m_condition, 343);
    optionColumn->Add(m_condition, 0, wxEXPAND);
    // Empty at first; ShowConditionNote writes here what could not be understood in the condition.
    m_conditionNote = new wxStaticText(this, wxID_ANY, wxString());
    m_conditionNote->SetForegroundColour(wxColour(160, 0, 0));
    optionColumn->Add(m_conditionNote, 0, wxEXPAND | wxTOP, 2);
    m_caseSensitive = new wxCheckBox(this, wxID_ANY, "Case Sensiti&ve");
    WireControl(m_caseSensitive, 966);
    optionColumn->Add(m_caseSensitive, 0, wxTOP, 4);
    top->Add(optionColumn, 1, wxEXPAND);
    column->Add(top, 0, wxEXPAND | wxALL, 6);
}

// The reply text and the recipients button are made enabled here. ShowActions later switches them
// according to the filter's actions.
void CEMailFilterViewDialog::AddReplyAndForward(wxSizer* column)
{
    column->Add(BoldLabel(this, "Action"), 0, wxLEFT | wxRIGHT | wxTOP, 6);
    m_reply = new wxCheckBox(this, wxID_ANY, "R&eply");
    WireControl(m_reply, 1231);
    column->Add(m_reply, 0, wxLEFT | wxRIGHT | wxTOP, 6);
    m_replyText = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(-1, 50), wxTE_MULTILINE);
    WireControl(m_replyText, 1129);
    column->Add(m_replyText, 0, wxEXPAND | wxLEFT | wxRIGHT, 24);
    auto* forwardRow = new wxBoxSizer(wxHORIZONTAL);
    m_forward = new wxCheckBox(this, wxID_ANY, "F&orward");
    WireControl(m_forward, 1232);
    forwardRow->Add(m_forward, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    m_editRecipients = new wxButton(this, wxID_ANY, "Edit recipients ...");
    WireControl(m_editRecipients, 1130);
    forwardRow->Add(m_editRecipients, 0);
    column->Add(forwardRow, 0, wxLEFT | wxRIGHT | wxTOP, 6);
}

void CEMailFilterViewDialog::AddNewMessageOptions(wxSizer* column)
{
    column->Add(BoldLabel(this, "For new messages"), 0, wxLEFT | wxRIGHT | wxTOP, 6);
    // As the button's index is stored in m_nNewMessageAction, the order of the texts must stay: 0
    // shows the icon, 1 waits, 2 does nothing, 3 deletes. The ids are listed in the same order.
    static const CNewMessageRow kNewMessageRow = {{"S&how Todo icon", "&Wait", "Do &nothing", "&Delete the message"},
                                                  {1189, 1191, 1190, 1551},
                                                  1548,
                                                  "hours &before showing Todo icon",
                                                  1237};
    // Fills the button array and the hours and priority members, so it has to run before the loop
    // below binds the buttons.
    column->Add(MakeNewMessageRow(this, kNewMessageRow, m_action, m_waitHours, m_priorityLabel, m_priority), 0,
                wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 6);
    for (wxRadioButton* action : m_action)
        action->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnNewMessageOptionChanged(); });
}

void CEMailFilterViewDialog::AddConfirmGridAndSound(wxSizer* column)
{
    auto* confirmRow = new wxBoxSizer(wxHORIZONTAL);
    confirmRow->Add(BoldLabel(this, "Confirm &inbound confirmation requests"), 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    // Rows 0, 1 and 2 are the values kept in m_nConfirmRequests.
    const wxString confirmItems[] = {"Always", "Ask me", "Never"};
    m_confirm = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 3, confirmItems);
    WireControl(m_confirm, 1582);
    confirmRow->Add(m_confirm, 0);
    column->Add(confirmRow, 0, wxEXPAND | wxALL, 6);
    column->Add(MakeGridRow(m_grid, m_gridSettings), 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
    m_acknowledge = new wxCheckBox(this, wxID_ANY, "Send &automatic acknowledgments on incoming emails");
    WireControl(m_acknowledge, 1602);
    column->Add(m_acknowledge, 0, wxLEFT | wxRIGHT | wxTOP, 6);
    // Set by MakeSoundRow and dereferenced right after it, so the two steps cannot change places.
    wxButton* browse = nullptr;
    column->Add(MakeSoundRow("P&lay sound for new e-mails", 1131, m_sound, browse), 0, wxEXPAND | wxALL, 6);
    browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowseSound(); });
}

// The handlers of the fields and buttons made by the Add... steps.
void CEMailFilterViewDialog::BindFieldEvents()
{
    for (wxRadioButton* match : m_match)
        match->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnSettingChanged(); });
    for (wxTextCtrl* edit : {m_condition, m_replyText, m_waitHours, m_sound})
        edit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnSettingChanged(); });
    m_caseSensitive->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnSettingChanged(); });
    m_acknowledge->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnSettingChanged(); });
    m_confirm->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnNewMessageOptionChanged(); });
    // Reply and forward have handlers of their own because Store does not read these two boxes.
    m_reply->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnReplyClicked(); });
    m_forward->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnForwardClicked(); });
    m_editRecipients->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnEditRecipients(); });
    m_priority->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) { OnPriorityScroll(true); });
    m_grid->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnGridClicked(); });
    // The dialog may add or remove the grid, so the controls are loaded again to bring the box and
    // this button in line with the filter.
    m_gridSettings->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (m_filter)
            ElementsHost().emailGrid.Get().EditEMailGrid(m_filter);
        Load();
    });
}

// The steps add their rows from top to bottom, and the events are bound once the controls exist.
void CEMailFilterViewDialog::Build()
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    AddConditionRow(column);
    AddReplyAndForward(column);
    AddNewMessageOptions(column);
    AddConfirmGridAndSound(column);
    SetSizer(column);
    BindFieldEvents();
}

// Does not set the reply and forward boxes, which belong to ShowActions.
void CEMailFilterViewDialog::Load()
{
    if (!m_filter)
        return;
    m_loading = true;
    const CEMailFilterData& f = *m_filter;
    // Bit i belongs to box i: a stored 5 is 1 + 4 and ticks "To" and "Subject".
    for (int i = 0; i < 6; ++i)
        m_fields[i]->SetValue((f.m_nFields & (1u << i)) != 0);
    // Any mode other than 1 is shown as "Contains", so the index stays within the two buttons.
    m_match[f.m_nMatchMode == 1 ? 1 : 0]->SetValue(true);
    m_condition->ChangeValue(CodePageToWx(f.m_strCondition));
    m_caseSensitive->SetValue((f.m_nFlags & CEMailFilterData::FlagCaseSensitive) != 0);
    m_replyText->ChangeValue(CodePageToWx(f.m_strReplyText));
    // Keeps the index within the four buttons; a stored 4 or -1 selects the first.
    const int action = f.m_nNewMessageAction >= 0 && f.m_nNewMessageAction < 4 ? f.m_nNewMessageAction : 0;
    m_action[action]->SetValue(true);
    m_waitHours->ChangeValue(wxString::Format("%d", f.m_nWaitHours));
    m_priority->SetValue(f.m_nPriority);
    m_confirm->SetSelection(f.m_nConfirmRequests >= 0 && f.m_nConfirmRequests < 3 ? f.m_nConfirmRequests : 1);
    const bool grid = m_filter->FindGridHeader() != nullptr;
    m_grid->SetValue(grid);
    m_gridSettings->Enable(grid);
    m_acknowledge->SetValue(f.m_nAutoConfirm != 0);
    m_sound->ChangeValue(CodePageToWx(f.m_strSoundFile));
    m_loading = false;
    // ChangeValue sends no text event, so the note for the newly loaded condition has to be asked
    // for here.
    ShowConditionNote();
}

// Leaves out the priority and the reply and forward bits, which their own handlers maintain.
// Callers report the edit with NoteHeaderEdit.
void CEMailFilterViewDialog::Store()
{
    if (!m_filter)
        return;
    CEMailFilterData& f = *m_filter;
    // Built up from zero, so that a box without a tick clears its bit: "From" and "Cc" alone give
    // 2 + 8 = 10.
    uint32_t fields = 0;
    for (int i = 0; i < 6; ++i)
        if (m_fields[i]->GetValue())
            fields |= 1u << i;
    f.m_nFields = fields;
    f.m_nMatchMode = m_match[1]->GetValue() ? 1 : 0;
    f.m_strCondition = WxToCodePage(m_condition->GetValue());
    // Sets or clears this one flag and keeps the others. The cast makes the complement a 32-bit
    // unsigned mask.
    if (m_caseSensitive->GetValue())
        f.m_nFlags |= CEMailFilterData::FlagCaseSensitive;
    else
        f.m_nFlags &= ~uint32_t(CEMailFilterData::FlagCaseSensitive);
    f.m_strReplyText = WxToCodePage(m_replyText->GetValue());
    for (int i = 0; i < 4; ++i)
        if (m_action[i]->GetValue())
            f.m_nNewMessageAction = i;
    long hours = 0;
    // Text that is no whole number, is negative or exceeds INT32_MAX leaves the former hours in
    // place, so clearing the field to type a new number does not store 0.
    if (m_waitHours->GetValue().ToLong(&hours) && hours >= 0 && hours <= INT32_MAX)
        f.m_nWaitHours = int32_t(hours);
    if (m_confirm->GetSelection() >= 0)
        f.m_nConfirmRequests = m_confirm->GetSelection();
    f.m_nAutoConfirm = m_acknowledge->GetValue() ? 1 : 0;
    f.m_strSoundFile = WxToCodePage(m_sound->GetValue());
}

// Reads the control and not the filter, so the note matches the text on screen even when there is
// no filter.
void CEMailFilterViewDialog::ShowConditionNote()
{
    const std::string note = mailfilter::DescribeNotUnderstood(WxToCodePage(m_condition->GetValue()));
    m_conditionNote->SetLabel(CodePageToWx(note));
}

// Derives the boxes from the filter's bits, so handlers change the bits first and then call this.
void CEMailFilterViewDialog::ShowActions()
{
    if (!m_filter)
        return;
    const bool reply = (m_filter->m_nActions & CEMailFilterData::ActionReply) != 0;
    m_reply->SetValue(reply);
    m_replyText->Enable(reply);
    const bool forward = (m_filter->m_nActions & CEMailFilterData::ActionForward) != 0;
    // Without an address book the forward box is disabled and shown without a tick, yet the bit in
    // the filter is not changed: a filter that forwards keeps that setting.
    m_forward->Enable(m_hasAddressBook);
    m_forward->SetValue(m_hasAddressBook && forward);
    m_editRecipients->Enable(m_hasAddressBook && forward);
    m_waitHours->Enable(m_action[1]->GetValue());
}

void CEMailFilterViewDialog::OnSettingChanged()
{
    // Text events come at each change, so the condition is stored and its note renewed while the
    // user types.
    if (m_loading || !m_filter)
        return;
    Store();
    NoteHeaderEdit(*m_filter);
    ShowConditionNote();
}

void CEMailFilterViewDialog::OnNewMessageOptionChanged()
{
    m_waitHours->Enable(m_action[1]->GetValue());
    OnSettingChanged();
}

void CEMailFilterViewDialog::OnReplyClicked()
{
    if (!m_filter)
        return;
    // Flips the bit without reading the box. This works because ShowActions keeps box and bit
    // equal, so a click on one means a change of the other.
    m_filter->m_nActions ^= CEMailFilterData::ActionReply;
    NoteHeaderEdit(*m_filter);
    ShowActions();
}

// Switches forwarding off if it is on. If it is off and recipients are known, it goes on without a
// question; with none known the address book is opened first. Forwarding is thus not switched on
// here without a recipient.
void CEMailFilterViewDialog::OnForwardClicked()
{
    CAddressBookBase* book = GetAddressBook();
    if (!m_filter || !book)
        return;
    uint32_t& actions = m_filter->m_nActions;
    if (actions & CEMailFilterData::ActionForward) {
        actions &= ~uint32_t(CEMailFilterData::ActionForward);
    } else if (!m_filter->m_strForwardTo.empty()) {
        actions |= CEMailFilterData::ActionForward;
    } else {
        std::string text = m_filter->m_strForwardTo;
        // A result of 0 means the recipients are taken over. With any other result the list and
        // the bit stay as they were.
        if (book->Address("Choose Recipients ...", text, nullptr, nullptr) == 0) {
            m_filter->m_strForwardTo = text;
            if (!text.empty())
                actions |= CEMailFilterData::ActionForward;
        }
    }
    NoteHeaderEdit(*m_filter);
    // The click has already changed the tick on screen; this takes it back when no recipient was
    // chosen.
    ShowActions();
}

void CEMailFilterViewDialog::OnEditRecipients()
{
    CAddressBookBase* book = GetAddressBook();
    if (!m_filter || !book)
        return;
    std::string text = m_filter->m_strForwardTo;
    if (book->Address("Choose Recipients ...", text, nullptr, nullptr) == 0) {
        m_filter->m_strForwardTo = text;
        // An emptied list also ends forwarding, as nobody would be left to forward to. A list with
        // recipients leaves the bit as it is.
        if (text.empty())
            m_filter->m_nActions &= ~uint32_t(CEMailFilterData::ActionForward);
    }
    NoteHeaderEdit(*m_filter);
    ShowActions();
}

// After ShowPriority agrees, a position equal to the stored priority changes nothing in the
// filter; with 1 stored, moving to 2 does.
void CEMailFilterViewDialog::OnPriorityScroll(bool fromSlider)
{
    if (!ShowPriority(m_priority, m_priorityLabel, g_lastFilterPriorityShown, fromSlider))
        return;
    const int position = m_priority->GetValue();
    if (m_filter && position != m_filter->m_nPriority) {
        // Takes in the other controls first. The stored priority is still the old one when
        // ChangeFilterPriority receives the new position.
        Store();
        ChangeFilterPriority(*m_filter, position);
        NoteHeaderEdit(*m_filter);
    }
}

void CEMailFilterViewDialog::OnGridClicked()
{
    if (!m_filter)
        return;
    Store();
    NoteHeaderEdit(*m_filter);
    // The grid is switched on and off through its settings dialog, which holds the switch.
    ElementsHost().emailGrid.Get().EditEMailGrid(m_filter);
    // Looks for the grid header again, since the user may have left the dialog without switching
    // the grid; the tick then returns to its former state.
    const bool grid = m_filter->FindGridHeader() != nullptr;
    m_grid->SetValue(grid);
    m_gridSettings->Enable(grid);
}

void CEMailFilterViewDialog::OnBrowseSound()
{
    if (!m_filter)
        return;
    Store();
    if (!m_filter->ChooseFile())
        return;
    // The path is already in the filter, so the field is filled without a second store.
    m_loading = true;
    m_sound->ChangeValue(CodePageToWx(m_filter->m_strSoundFile));
    m_loading = false;
    NoteHeaderEdit(*m_filter);
}

// Null when the view has no element; the panel takes a null filter and its handlers test for it.
CEMailFilterData* CEMailFilterView::GetFilter() const { return m_element ? m_element->AsEMailFilter() : nullptr; }

CItemHeaderPanel* CEMailFilterView::MakeHeader()
{
    m_dialog = new CEMailFilterViewDialog(this, GetFilter());
    return m_dialog;
}

void CEMailFilterView::RefreshHeader()
{
    // Does nothing until MakeHeader has made the panel.
    if (m_dialog)
        m_dialog->Load();
}

// The maker returns a new view at each call, so views share no panel.
void RegisterEMailFilterViews()
{
    RegisterElementViewMaker(ET_EMAIL_FILTER, []() -> CElementView* { return new CEMailFilterView; });
}
