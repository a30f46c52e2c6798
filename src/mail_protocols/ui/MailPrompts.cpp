/*
 * Asks the user for a mail login, for what to do after a failed server connection and for the
 * verdict on a refused certificate. Each free function that asks builds its dialog on the stack,
 * runs it modally and turns the result into a bool; the first two also write the answers back into
 * the struct they were given. The error dialog checks the number of seconds in OnOk and parses it
 * again in Run, so both must read the text in the same way.
 */
#include "mail_protocols/ui/MailPrompts.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "foundation/HelpTopic.h"
#include "foundation/Messages.h"
#include "datafiles/RemoteTransferSite.h"
#include "mail_protocols/MailSecretStore.h"
#include "platform/ui/WxText.h"

namespace {

constexpr int kMailHelpTopic = 222;
// The longest wait whose milliseconds fit the time-out.
constexpr unsigned long kMaxWaitSeconds = 4294967;

// Works on its own copy, so the caller's text stays as it was: "a\r\nb" comes back as "a\nb".
// std::remove only moves the kept characters forward; erase then cuts off the tail.
std::string WithoutCarriageReturns(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

} // namespace

CdAskPOP3UserAndPassword::CdAskPOP3UserAndPassword(const CMailPasswordQuestion& question, wxWindow* parent)
    : CdString(question.prompt, question.userLabel, question.user, question.passwordLabel, question.password, parent,
               true),
      m_remember(question.remember), m_userGiven(!question.user.empty())
{
}

// The base call must come before the rows below, because they go into the sizer that GetSizer
// returns afterwards.
void CdAskPOP3UserAndPassword::PrepareDialog()
{
    SetHelpTopic(kMailHelpTopic);
    CdString::PrepareDialog();
    SetTitle("Specify the e-mail password");
    m_rememberBox = new wxCheckBox(this, IDC_REMEMBER, "&Remember password");
    m_rememberBox->SetValue(m_remember);
    // With three items in the sizer, the check box goes in at index 2 and the button row moves to
    // 3; the note then goes in at 3, between the two.
    wxSizer* top = GetSizer();
    // Above the row of buttons.
    top->Insert(top->GetItemCount() - 1, m_rememberBox, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    if (const std::string storeNote = CMailPasswordStore::RememberedPasswordNote(); !storeNote.empty()) {
        auto* note = new wxStaticText(this, wxID_ANY, CodePageToWx(storeNote));
        note->Wrap(360);
        top->Insert(top->GetItemCount() - 1, note, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    }
    // Fitting comes after the inserts, so that the window's size counts the new rows.
    top->SetSizeHints(this);
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) {
        SetHelpTopic(kMailHelpTopic);
        ShowHelpTopic();
    }, IDC_HELP);
    // A known user name leaves only the password to type, so the focus passes over the first box.
    if (m_userGiven)
        if (wxWindow* password = FindWindow(IDC_EDIT2))
            password->SetFocus();
}

// The box is read before the base handler runs, so GetRemember has the final state once the dialog
// is over. Until OK, m_remember keeps the value from the question.
void CdAskPOP3UserAndPassword::OnOk(wxCommandEvent& event)
{
    m_remember = m_rememberBox->GetValue();
    CdString::OnOk(event);
}

// The user, password and remember flag change only on OK; after any other result the caller still
// has the values it passed in.
bool AskUserAndPassword(CMailPasswordQuestion& question, wxWindow* parent)
{
    if (question.helpTopic)
        SetHelpTopic(question.helpTopic);
    CdAskPOP3UserAndPassword dialog(question, parent);
    const bool ok = dialog.DoModal() == CdString::IDC_OK;
    if (ok) {
        question.user = dialog.GetString();
        // Wiped before the assignment, which may free the old buffer with its characters still in
        // it.
        WipeSecret(question.password);
        question.password = dialog.GetSecondString();
        question.remember = dialog.GetRemember();
    }
    // Must follow the copying above. It runs after Cancel too, since the dialog was given a
    // password and the user may have typed another.
    dialog.WipeValues();
    return ok;
}

// At most one of the two is true; the remaining choices give false for both, which disables both
// boxes.
CErrorChoiceBoxes EnabledBoxesOfChoice(EMailErrorChoice choice)
{
    return {choice == EMailErrorChoice::Wait, choice == EMailErrorChoice::OtherServer};
}

// m_choices is indexed by the numeric value of EMailErrorChoice: the constructor, GetChoice and
// the radio handlers cast between the two. A new or moved choice needs the same position in both,
// and the loops and the clamp must cover it.
CEMailErrorDlg::CEMailErrorDlg(const CMailServerError& error, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Error")
{
    SetTitle("Korvane");
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_text = new wxTextCtrl(this, IDC_TEXT, CodePageToWx(WithoutCarriageReturns(error.text)), wxDefaultPosition,
                            FromDIP(wxSize(460, 150)), wxTE_MULTILINE | wxTE_READONLY | wxTE_WORDWRAP);
    m_text->SetFont(GetFont().Bold());
    top->Add(m_text, 1, wxEXPAND | wxALL, 8);

    // wxRB_GROUP starts the group; the three later buttons lack the style and so join this one,
    // which makes the four exclude each other.
    m_choices[0] = new wxRadioButton(this, IDC_WAIT, "&Wait", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    // Whole seconds only: 2500 ms shows as 2, and 500 ms shows as 0, which OnOk refuses while Wait
    // is chosen.
    m_seconds = new wxTextCtrl(this, IDC_SECONDS, wxString::Format("%u", unsigned(error.timeoutMs / 1000)),
                               wxDefaultPosition, FromDIP(wxSize(60, -1)));
    auto* wait = new wxBoxSizer(wxHORIZONTAL);
    wait->Add(m_choices[0], 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 6);
    wait->Add(m_seconds, 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 6);
    wait->Add(new wxStaticText(this, wxID_ANY, "seconds and try again"), 0, wxALIGN_CENTRE_VERTICAL);
    top->Add(wait, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);

    m_choices[1] = new wxRadioButton(this, IDC_TRY_AGAIN, "&Try again without waiting");
    top->Add(m_choices[1], 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);

    m_choices[2] = new wxRadioButton(this, IDC_OTHER_SERVER, "&Specify other server name");
    m_server = new wxTextCtrl(this, IDC_SERVER, CodePageToWx(error.server), wxDefaultPosition, FromDIP(wxSize(220, -1)));
    auto* other = new wxBoxSizer(wxHORIZONTAL);
    other->Add(m_choices[2], 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 6);
    other->Add(m_server, 1, wxALIGN_CENTRE_VERTICAL);
    top->Add(other, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);

    m_choices[3] = new wxRadioButton(this, IDC_SKIP,
                                     error.receiving ? "Skip mail checking this time" : "Skip mail sending this time");
    top->Add(m_choices[3], 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);

    top->Add(new wxStaticText(this, wxID_ANY, "For possible ways to reduce occurance of this message, click [Help]."), 0,
             wxLEFT | wxRIGHT | wxBOTTOM, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, "OK");
    buttons->Add(ok, 0, wxALL, 4);
    buttons->Add(new wxButton(this, IDC_HELP, "&Help"), 0, wxALL, 4);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 4);
    SetSizerAndFit(top);
    ok->SetDefault();
    // No Cancel button: Escape and the close box cancel.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        // Without Skip the other keys would stop here and could not be typed into the boxes.
        if (event.GetKeyCode() == WXK_ESCAPE)
            EndModal(wxID_CANCEL);
        else
            event.Skip();
    });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { EndModal(wxID_CANCEL); });

    // Keeps the index inside m_choices: a value of 7 selects button 3, and -1 selects button 0.
    const int given = std::clamp(int(error.choice), 0, 3);
    m_choices[given]->SetValue(true);
    // SetValue sends no radio event, so the boxes are set by a direct call this first time.
    ApplyChoice(EMailErrorChoice(given));
    for (int i = 0; i < 4; ++i)
        m_choices[i]->Bind(wxEVT_RADIOBUTTON, [this, i](wxCommandEvent&) { ApplyChoice(EMailErrorChoice(i)); });
    // Handling OK here, instead of leaving it to wxDialog, lets OnOk keep the dialog open after a
    // bad number.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) {
        SetHelpTopic(kMailHelpTopic);
        ShowHelpTopic();
    }, IDC_HELP);
    SetHelpTopic(kMailHelpTopic);
    CentreOnParent();
}

EMailErrorChoice CEMailErrorDlg::GetChoice() const
{
    for (int i = 0; i < 4; ++i)
        if (m_choices[i]->GetValue())
            return EMailErrorChoice(i);
    return EMailErrorChoice::Skip;
}

void CEMailErrorDlg::ApplyChoice(EMailErrorChoice choice)
{
    const CErrorChoiceBoxes boxes = EnabledBoxesOfChoice(choice);
    m_seconds->Enable(boxes.seconds);
    m_server->Enable(boxes.server);
}

void CEMailErrorDlg::OnOk()
{
    if (GetChoice() == EMailErrorChoice::Wait) {
        const std::string text = WxToCodePage(m_seconds->GetValue().Strip(wxString::both));
        char* end = nullptr;
        errno = 0;
        // strtoul would accept a minus sign and wrap the number, so such text becomes 0 without
        // being parsed, and end stays null. errno is cleared beforehand because strtoul sets it on
        // overflow but does not reset it.
        const unsigned long seconds = text.empty() || text[0] == '-' ? 0 : std::strtoul(text.c_str(), &end, 10);
        // "12x" fails because end stops at the x, "0" and an empty box fail as well, and 4294968
        // is above the limit.
        if (errno || !end || *end || seconds == 0 || seconds > kMaxWaitSeconds) {
            SafeMessageBox("Enter a number of seconds from 1 to 4294967.", Msg::Ok | Msg::IconExclamation);
            m_seconds->SetFocus();
            m_seconds->SelectAll();
            return;
        }
    }
    EndModal(wxID_OK);
}

bool CEMailErrorDlg::Run(CMailServerError& error)
{
    // The dialog comes to the foreground.
    CallAfter([this] { Raise(); });
    if (ShowModal() != wxID_OK) {
        // Cancel overwrites the choice but leaves the time-out and the server as they were.
        error.choice = EMailErrorChoice::Skip;
        return false;
    }
    error.choice = GetChoice();
    // OnOk has already checked this text, so the product fits 32 bits: 4294967 * 1000 is
    // 4294967000, below the maximum of 4294967295.
    if (error.choice == EMailErrorChoice::Wait)
        error.timeoutMs = uint32_t(std::strtoul(WxToCodePage(m_seconds->GetValue().Strip(wxString::both)).c_str(), nullptr, 10) * 1000);
    if (error.choice == EMailErrorChoice::OtherServer)
        error.server = WxToCodePage(m_server->GetValue().Strip(wxString::both));
    return true;
}

bool RunEMailErrorDialog(CMailServerError& error, wxWindow* parent)
{
    CEMailErrorDlg dialog(error, parent);
    return dialog.Run(error);
}

// The refusing button has the id wxID_CANCEL, so Escape and the close box end the dialog with the
// same result as a click on it.
CCertificateDlg::CCertificateDlg(const CMailCertificateQuestion& question, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Certificate not trusted")
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* text = new wxTextCtrl(this, IDC_TEXT, CodePageToWx(DescribeRefusedCertificate(question)), wxDefaultPosition,
                                FromDIP(wxSize(560, 260)), wxTE_MULTILINE | wxTE_READONLY | wxTE_WORDWRAP);
    top->Add(text, 1, wxEXPAND | wxALL, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, "&Accept certificate"), 0, wxALL, 4);
    auto* refuse = new wxButton(this, wxID_CANCEL, "Do &not connect");
    buttons->Add(refuse, 0, wxALL, 4);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 4);
    SetSizerAndFit(top);
    // Refusing is what Enter does: accepting takes a deliberate click.
    refuse->SetDefault();
    // A focused button takes Enter for itself, so the refusal gets the focus as well as the
    // default mark.
    refuse->SetFocus();
    CentreOnParent();
}

bool AskAcceptCertificate(const CMailCertificateQuestion& question, wxWindow* parent)
{
    CCertificateDlg dialog(question, parent);
    // Queued before ShowModal and run by its event loop, while the local dialog still exists.
    dialog.CallAfter([&dialog] { dialog.Raise(); });
    return dialog.ShowModal() == wxID_OK;
}
